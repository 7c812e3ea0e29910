/*
 * Turns any error thrown by a check's exchange into a failed result. A throw after the exchange
 * set status 0 still ends as status 1.
 */
#include "checks/CheckOutcome.h"

#include <exception>
#include <string>

void RunCheckExchange(TstatusInfo& result, const char* kind, const std::function<void()>& exchange) {
  try {
    exchange();
  } catch (const std::exception& e) {
    result.Status = 1;
    result.Description = e.what();
  } catch (...) {
    result.Status = 1;
    result.Description = std::string("Unknown error in the ") + kind + " check";
  }
}
