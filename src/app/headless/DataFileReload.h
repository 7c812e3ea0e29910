#pragma once
// --headless reloads its configuration on SIGHUP: the three data files are
// read again as they are now on disk.

// Reads the files of the three open stores (items, options, templates) and,
// only when all three could be read, gives each store its file's content: a
// file that cannot be read changes nothing. Raises that file's error
// ("Cannot open file "PATH". REASON"). A file that is missing reads as
// empty, as at start-up.
void ReloadDataFiles();
