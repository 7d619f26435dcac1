// The host's install directory, as the host registers it.
#pragma once

#include <string>

namespace kv {

// Everything up to and including the last "\" or ":" of `path`; empty when there is none.
// The second byte of a two-byte character is never taken for a separator.
std::string DirectoryPart(const std::string& path);

// The directory part of the registered "PATH" when the host's ini file is found there, else
// "..\". Throws kv::Error when the registered value is no string.
std::string ReadInstallDir();

}  // namespace kv
