#pragma once
// A stdio stream over a descriptor that starts the disk writing of what it was given
// while the writer goes on, a few megabytes at a time, so that the flush to disk at the
// end of a large save has little left to wait for. Seeks and tells work as on any file
// (a writer may go back to patch a length).
//
// With a writer thread the stream only hands its full buffers over: the copying into
// the file (the kernel's share of a large save) runs beside the caller, a few buffers
// ahead at most. Its bytes reach the descriptor by FinishWriteBehindFile, a read through
// the stream or fclose; a failed write fails them (and every later write).

#include <cstdio>

class CWriteBehindThread;

// The stream over fd, opened for reading and writing; closing it closes fd. Null when
// the stream cannot be made (fd stays open then). A non-null thread asks for a writer
// thread and receives its handle (valid until the stream is closed); without a thread
// for it, the stream writes on the caller's thread and the handle is null.
FILE* OpenWriteBehindFile(int fd, CWriteBehindThread** thread = nullptr);

// Flushes the stream and waits until its writer thread has handed every byte to the
// descriptor: 0 when all were written, -1 otherwise. A null thread: fflush alone.
int FinishWriteBehindFile(FILE* file, CWriteBehindThread* thread);
