#pragma once
// Registers every item kind with the item factory. Start-up calls it once,
// before loading the items.
void RegisterAllChecks();
