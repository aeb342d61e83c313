#pragma once
// A stdio stream over a descriptor that starts the disk writing of what it was given
// while the writer goes on, a few megabytes at a time, so that the flush to disk at the
// end of a large save has little left to wait for. Seeks and tells work as on any file
// (a writer may go back to patch a length).

#include <cstdio>

// The stream over fd, opened for reading and writing; closing it closes fd. Null when
// the stream cannot be made (fd stays open then).
FILE* OpenWriteBehindFile(int fd);
