// The server's class table, in registration order, and its registration.
#pragma once
#include <span>
#include <string>

#include "com/server.h"

namespace vidrune {

// The registration script of one class: its two ProgIDs ("Vidrune.<name>" and
// "Vidrune.<name>.1") and its CLSID key, replaced whole when registering.
std::string RegistrationScript(const char* class_name, const CLSID& clsid);

std::span<const vs::ClassEntry> ClassTable();
const vs::TypeLibInfo& TypeLibrary();
vs::ComServer& Server();

}  // namespace vidrune
