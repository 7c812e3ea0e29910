#pragma once
// Registers every item kind with the item factory: its code, name, default
// port and class. Start-up calls it once, before loading the items; calling
// it again changes nothing.
void RegisterAllChecks();
