// Folders of the build and of the sources that tests and benchmarks read.
// They are resolved at run time from one source generated for each build, so
// compiled objects hold only paths relative to those folders and a clone in
// another folder reuses the compile cache.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The build folder, or a path relative to it; the text lives for the process.
const char* vistrel_build_path(const char* relative);
// The source folder, or a path relative to it.
const char* vistrel_source_path(const char* relative);

#ifdef __cplusplus
}
#endif
