// The texts the generator writes: the language file (INI syntax, UTF-8) and
// the skin-control file of an edition ("", "(EN)" or "(JP)").
#pragma once
#include <string>

std::string LanguageFileText();
std::string SkinControlText(const std::string& edition);
