/*
 * Attaches TLS to the client the HTTP check prepares; the peer is verified unless IgnoreCertErrors
 * is set.
 */
#include "checks/UnithttpsMonitorItem.h"

ThttpsMonitorItem::ThttpsMonitorItem() { ServiceType = KindCode; }

void ThttpsMonitorItem::PrepareClient() {
  // Runs first so that HttpClient exists before it is dereferenced below.
  ThttpMonitorItem::PrepareClient();
  net::THttpTls tls;
  tls.VerifyPeer = !IgnoreCertErrors;
  HttpClient->TlsTransport = tls;
}

void ThttpsMonitorItem::ReleaseClient() {
  if (HttpClient) HttpClient->TlsTransport.reset();
  ThttpMonitorItem::ReleaseClient();
}
