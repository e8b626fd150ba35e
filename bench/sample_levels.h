// Inputs the benchmarks share: level sets that look like real ones and a steady heap. Scratch
// folders, files as bytes and the reader's silent answers are the tests' own (tests/support).
#pragma once

#include "core/level_set.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/silent_prompts.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nestwright::bench {

using test_support::ScratchFolder;
using test_support::SilentPrompts;
using test_support::write_file_bytes;

// A level as players draw them: mostly empty, with floors, ladders, eggs and seed, an
// elevator in some levels and every chicken placed. The same `seed` gives the same level.
Level sample_level(unsigned seed);

// A level whose 540 cells all hold a tile picture.
Level full_level();

// `count` sample levels, level k made from seed k.
LevelSet sample_set(int count);

// A folder in memory (/dev/shm, a tmpfs) where the system has one, else empty (the system's
// temporary folder), for the files of benchmarks that flush what they write: a flush to
// this machine's disk costs 2-8 ms whatever the size, the same for a save and for its
// baseline and noisier than the whole of our work, and `cp` flushes nothing. In memory a
// flush still happens and costs what the system's own side of it costs.
std::filesystem::path memory_folder();

// Keeps freed memory in the process, so that a large buffer allocated again is not fresh
// from the system. Left alone, glibc gives blocks above a threshold back to the system
// when they are freed and moves that threshold as it goes, so whether a measured buffer
// costs a page fault per 4 KiB would depend on what ran before it, on both sides of a
// ratio. Does nothing where the C library has no such setting.
void use_steady_heap();

// Gives the memory freed so far back to the system, so that the next large buffer is fresh
// from it and costs a page fault per 4 KiB, as in a program that has just started. Does
// nothing where the C library has no such call.
void release_freed_memory();

} // namespace nestwright::bench
