// hostfiles.h: the host's side of the KERNEL file calls, one implementation per kind of host
// (platform/host/hostfiles_posix.cpp, hostfiles_win32.cpp). The DOS side (paths, handles, the
// test seam) is files.cpp's; this header carries no platform type, so either side compiles
// without the other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace hostfiles {

// The folder of drive C: as a host path, or empty when there is none. On Windows paths are
// UTF-8 here and wide at the system calls.
std::string driveRoot();

// The character that joins a folder and a name on this host.
char separator();

// Turns one component of a DOS path (code page 1252, in lower case, not "." or "..") into the
// name the host stores; false when the host cannot hold it as a plain file name.
bool hostName(std::string& component);

// Whether path is a regular file (not a folder, FIFO or device).
bool isRegularFile(const std::string& path);

// Opens a regular file for binary reading without waiting on a FIFO or device; null otherwise
// (also for a POSIX symbolic link that leads out of the drive folder).
std::FILE* openForReading(const std::string& path);

// Where drive C: is on this host, for the programs' help: the sentence after "in drive C:", and
// what a machine without it lacks.
const char* driveRule();
const char* noDriveReason();

// A host path in UTF-8, as the file layer keeps it, as a std::filesystem::path (on Windows through
// the one conversion to UTF-16, never the ANSI code page), and back.
std::filesystem::path pathOf(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// Sets BRENVALE_DRIVE_C for this process.
void setDriveFolder(const std::filesystem::path& folder);

// A save in progress: the new text goes to a temporary file beside the target.
struct Save {
    std::intptr_t handle = -1; // the host's file descriptor or handle; -1: none
    std::intptr_t lock = -1;   // POSIX: the same open file, holding its lock until the name is gone
    bool unnamed = false;      // written to a file without a name yet (POSIX O_TMPFILE)
    std::string target;        // the file the save replaces
    std::string temp;          // the temporary file's name once it has one
    unsigned mode = 0;         // POSIX: the mode an existing target keeps
    bool keepMode = false;
};

// Counts one file operation of the test seam; true when it is to fail.
using FailStep = bool (*)();

// Starts a save of path: checks that the file may be written (or made, when create is true),
// makes the drive folder on first write and opens the temporary file. False leaves nothing.
bool beginSave(const std::string& path, bool create, FailStep fail, Save& save);

// Appends bytes to the temporary file; false when the host did not take them all.
bool writeSave(Save& save, const char* data, std::size_t count);

// Puts the finished file in place: the data flushed to disk, the file closed and moved over the
// target. With written false (a write failed) it only closes the file. False leaves the target
// as it was; the temporary file is then still to be discarded.
bool finishSave(Save& save, bool written, FailStep fail);

// Makes the move of a finished save last through a crash where the host needs a second step
// for it (POSIX: flushing the folder that holds the file).
void persistMove(const Save& save);

// Closes and removes what a save left, whatever state it is in.
void discardSave(Save& save);

// Removes the temporary files that killed saves of path left beside it, sparing those of saves
// still running: at the start of the program and at each load.
void clearStaleTemporaries(const std::string& path);

// Lets saves use unnamed temporary files where the host has them, for tests of both ways.
void allowUnnamedTemporaries(bool allowed);

// Forgets what the host side remembers for tests (POSIX: whether unnamed temporaries are allowed).
void reset();

// ---- Given by files.cpp to both hosts --------------------------------------------------------

// Says on standard error that a relative BRENVALE_DRIVE_C is ignored, once per value: a relative
// folder would depend on where the program was started.
void reportRelativeDrive(const std::string& value);
// A new temporary name for a save of name: name, ".tmp" and six letters or digits.
std::string temporaryName(const std::string& name);
// Whether a folder entry is such a name of a save of name.
bool isTemporaryOf(const std::string& entry, const std::string& name);

} // namespace hostfiles
