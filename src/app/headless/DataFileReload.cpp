/*
 * Reloads the three stores in two passes, all reads before any SetText, so a read that raises
 * leaves every store unchanged.
 */
#include "app/headless/DataFileReload.h"

#include <array>
#include <optional>
#include <string>

#include "config/UnitPublicFunctions.h"
#include "platform/FileIo.h"

void ReloadDataFiles() {
  const std::array<TMemIniFile*, 3> stores{ItemsIni.get(), OptionsIni.get(), TemplatesIni.get()};
  std::array<std::string, 3> texts;
  for (std::size_t i = 0; i < stores.size(); ++i)
    if (stores[i]) texts[i] = ReadFileIfExists(stores[i]->FileName).value_or("");
  for (std::size_t i = 0; i < stores.size(); ++i)
    if (stores[i]) stores[i]->SetText(texts[i]);
}
