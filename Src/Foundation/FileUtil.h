#pragma once

// Reading files, listing and creating folders, Base64, a repeating-key XOR
// and the program's reversible text scramble. Failures give empty results;
// nothing throws. All are stateless and thread-safe.

#include "Foundation/Array.h"
#include "Foundation/Buffer.h"

#include <wx/buffer.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/string.h>

#include <string>

// Text of file bytes, decoded once here: UTF-8 (with or without a byte-order
// mark) when the bytes are valid UTF-8, UTF-16 by its byte-order mark, else
// Windows-1252.
wxString vlxDecodeText(const void* bytes, size_t length);
// Windows-1252 bytes as text (the five bytes the code page leaves undefined
// keep their own value).
wxString vlxFromWindows1252(const void* bytes, size_t length);
// The text as Windows-1252 bytes, the inverse of vlxFromWindows1252; a
// character the code page has no byte for is written "?".
std::string vlxToWindows1252(const wxString& text);

// Up to size bytes (0 = the rest) from the open file's current position, one
// character per byte (U+0000-U+00FF, no decoding), so that callers count and
// resume by bytes; vlxSafeFromUTF8(text) decodes such a text.
wxString wxReadFile(wxFile& file, int size);
wxString wxReadFile(wxFFile& file, int size);
// The decoded text of a file (up to size bytes, 0 = all); "" when it cannot
// be opened. A path ending in ".xml" whose scrambled twin (path + ".vle")
// exists is read from the twin and unscrambled; a ".vle" path read whole is
// unscrambled too.
wxString wxReadFile(const wxString& path, int size = 0);
wxMemoryBuffer wxReadFileMB(wxFile& file, int size);
wxMemoryBuffer wxReadFileMB(const wxString& path, int size = 0);

// Opens a regular file for reading, never waiting: a named pipe, a device, a
// socket or a folder is refused at once instead of blocking until a writer
// comes. False, with the reason ("No such file or directory", "Permission
// denied", "not a regular file", ...), when it cannot be opened so.
bool vlxOpenRegularFile(const wxString& path, wxFFile& file, wxString& reason);

// Full paths of the entries directly in a folder (hidden ones included)
// whose names match the wildcard, in the file system's order.
Array<wxString> wxDirFiles(const wxString& folder, const wxString& wildcard);
Array<wxString> wxDirDirectories(const wxString& folder, const wxString& wildcard);
// The same for the folder and every folder below it, a folder's own entries
// before those of its subfolders.
Array<wxString> wxDirFilesRecursive(const wxString& folder, const wxString& wildcard);
// The same; every folder of the tree that cannot be read is added to
// unreadable as "path (reason)".
Array<wxString> wxDirFilesRecursive(const wxString& folder, const wxString& wildcard, Array<wxString>& unreadable);
Array<wxString> wxDirDirectoriesRecursive(const wxString& folder, const wxString& wildcard);

// The whole file as bytes; false when it cannot be opened or read whole.
bool vlxReadFileBytes(const wxString& path, std::string& bytes);
// The text wxReadFile(path) gives, as UTF-8 bytes. A file of UTF-8 already
// is its own bytes (a byte-order mark left out), so a large file is never
// held as a wide text; any other is decoded as wxReadFile decodes it.
std::string vlxReadFileUtf8(const wxString& path);

// A file's last change in nanoseconds of the wall clock (0 when it cannot be
// read): finer than whole seconds, so that a client's write within the
// second of the last look is seen. vlxWallClockNanos is now on that clock.
long long vlxModifiedNanos(const wxString& path);
long long vlxWallClockNanos();

// Replaces a file's bytes whole: they go to an owner-only temporary file
// beside it, flushed to disk and renamed over the target (through a symbolic
// link to the file it names), so a failed or interrupted write leaves the old
// file intact. False with the reason in error.
bool vlxReplaceFile(const wxString& target, const std::string& bytes, wxString& error);

// Replaces a file of the user's definitions (vlxReplaceFile). When keepAside
// is set and the file exists (its content was not all loaded, so replacing
// it would lose what the user had), its bytes are first copied beside it as
// "<path>.unloaded-<date-time>", logged under logSource; the write fails when
// that copy cannot be made. With backup the old bytes are kept as
// "<path>.backup" (a failure there is logged under logSource + " (Error)"
// and does not stop the write). False with the reason in error.
bool vlxReplaceUserFile(const wxString& path, const std::string& bytes, bool keepAside, bool backup,
                        const wxString& logSource, wxString& error);

// Creates the folder and every missing parent; always true.
bool wxMkPath(const wxString& folder);

// Standard Base64 (RFC 4648) without line breaks.
wxString wxBase64Encode(const Buffer& data);
// Lenient Base64 reading: line breaks ignored, unknown characters count as
// 63, a missing "=" yields the full three bytes of the last group.
Buffer wxBase64Decode(const wxString& text);
// Strict Base64 reading, as of a mail part: line breaks and blanks are
// ignored; false when the text holds another character or does not end on a
// whole group (a part cut short). Well-formed text gives the bytes
// wxBase64Decode gives.
bool vlxDecodeBase64Whole(const wxString& text, std::string& bytes);

// Byte i XORed with byte (i mod key length) of the key's UTF-8 bytes; an empty
// Buffer when the key or the data is empty.
Buffer wxEncryptXOR(const Buffer& data, const wxString& key);
Buffer wxDecryptXOR(const Buffer& data, const wxString& key);

// The reversible scramble of data files: a three-character marker, then the
// text's UTF-8 bytes each raised by an offset from a five-entry table, one
// character per byte. A scrambled file holds this text written as UTF-8, like
// every text the program writes.
wxString wxEncrypt(const wxString& text);
// Drops the first three characters and undoes the offsets.
wxString wxDecrypt(const wxString& text);
