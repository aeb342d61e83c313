// Speed of storing and loading a whole document: 200 pieces of 500 graded points each
// over a run of 20 sizes, through memory and from a file on disk, in both stream
// formats. A load's time is that of Load alone. A full-format load also reports
// x_compact: its time over that of a compact-format load of the same document
// timed in the same iterations. A load may share its grading out over threads:
// cpu_ms is the processor time of a load (every thread's), and cpu_x_compact
// compares it with the compact load's as x_compact compares wall times.
// BM_LoadScaling loads a reference document (200 pieces, 20 sizes) and one with four
// times the sizes or the pieces in the same iterations, and reports x_sizes or
// x_pieces: the larger load's time over the reference's (4 where the load is linear).
// BM_StoreScaling does the same for a full-format save of the loaded documents to a
// file (x_bytes: how much more the larger one writes).
//
// Last figures (2026-12-19, medians, shared 15-core machine under other builds): the
// compact load (2.9 MB, no sizes) 13.1 ms from memory and 14.2 ms from a file; the full
// load (14.8 MB, 20 sizes, 160 MB of grade values once loaded) 28.9 ms from memory
// (490 MB/s) and 29.8 ms from a file, x_compact 2.0-2.2, cpu_ms 88-90; on two cores
// (taskset -c 0,1) 52 ms (270 MB/s), x_compact 3.6; on one core 65-85 ms (175-225 MB/s,
// the compact load 10-11.5 ms). Of a one-core full load, the serial read is about 6 ms
// and the grading and refresh after it about 60 ms, half of that the 1.7 M sincos of
// the points between grade points (one per point and size, glibc's, about 18 ns each),
// 5 ms more atan2 and hypot. On two cores the read and these calls alone come to about
// 24 ms, next to twice the compact load (26 ms): the other 25 ms of grading and refresh
// would have to go for a full load to come within twice the compact one there while
// its values keep their bits. Not in these figures: the first large load of a process
// pays 0.15-0.8 s more for first touching that memory, which the slot pools then keep
// for the next document.
// Scaling: x_sizes 2.3-2.8 (89 ms over 39 ms; 49 ms over 17.6 ms), on two cores 3.1-3.3;
// x_pieces 3.2-3.6, on two cores 3.6-4.3. Before grade values of more than 64 sizes came
// from the slot pools, x_sizes was 4.8, on two cores 8.9 (526 ms over 59 ms): every load
// faulted in its 640 MB of grade values afresh. A save to a file: x_sizes 1.2 (x_bytes
// 1.8), x_pieces 1.7 (x_bytes 4.0), 56-73 ms for the reference, most of it the file's
// writing; a store into a memory stream of 58 MB (800 pieces) takes about 8 times one of
// 14.8 MB, as the larger buffer lies beyond the heap's reuse and every store faults in
// its pages afresh.
//
// Later the same day (two cores, `taskset -c 4,5`, machine at a load of 10 to 30): the full
// load 36-41 ms at the quietest (360-410 MB/s), 50-66 ms otherwise, the compact one
// 9.5-15 ms, x_compact 3.4-4.9; x_sizes 3.1-3.5, x_pieces 3.9. One full load on one core
// is 498 M instructions (callgrind; 514 M before sizes whose chord turns alike shared
// their sines and cosines, which this document has for a tenth of its point-sizes): the
// read about 5 ms of it; of the grading and refresh, glibc's sincos is 190 M (1.56 M
// calls, about 120 instructions each), atan2 and hypot 62 M, the grading's own loop
// 105 M (mostly writing 160 MB of grade values), the spline solves and handles 30 M.
// Twice the compact load on two cores (19-30 ms) is below what the read and the libm
// calls alone take there (5 ms + 12 ms) plus the grade values' writing: a full load
// within it needs fewer libm calls than one per point and size, which the values' bits
// do not allow.
//
// Rechecked 2026-12-20 (`taskset -c 10,11`, load 11 to 14, five repetitions): the full
// load 37.6-41.1 ms, median 37.8 ms (390 MB/s), cpu_ms 69-76; the compact load 10.6-12.2
// ms, median 11.0 ms, on one thread (its cpu_ms equals its wall time); x_compact
// 3.30-3.85, median 3.48. Callgrind on one core: 498.3 M instructions a full load, 82 M a
// compact one. The processor time alone is 6.4 times the compact load's, so on two cores
// a full load cannot come within twice the compact one (it would need under 4 times the
// compact load's processor time, shared perfectly) while the libm calls (265 M, over half
// its instructions) stay one per point and size.
//
// Last figures (2026-12-20, after the grading's changes: sizes whose chord turns by the
// same turn, to the bit, share its sine and cosine wherever they lie in the run; a
// new array's values made whole where they land and, without places, written past
// the cache; plain chords and the places' writing as constants of the steps' loop).
// Callgrind on one core: 371.3 M instructions a full load (498.0 M before), 81.8 M a
// compact one. Of the full load: the read 28.6 M, the ids 10.5 M (beside the
// grading, on the loading thread), the places 8.3 M, the grading about 288 M, the
// rest of the refresh 32.5 M (the spline solves of the base size). Of the grading,
// glibc's calls are 167.6 M: sincos 106.1 M for 0.87 M calls (this document's
// near-radial grading turns half its 1.71 M point-sizes by a turn that another size
// of their chord has, to the bit), atan2 40.8 M, hypot 20.7 M; its own loop about
// 80 M, the values' writing past the cache 11 M, the 90,000 new arrays about 19 M.
// The same build beside the old one (`taskset -c 10,11`, medians of 3-5 repetitions,
// the two builds in turn): at a load of about 6.5, the full load 28.1-29.3 ms
// (482-503 MB/s), cpu_ms 49-53, x_compact 2.48-2.72, where the old build took
// 33-39 ms (363-427 MB/s), cpu_ms 60-71, x_compact 3.2-3.4; at a load of 12,
// 28.3-34.4 ms (411-499 MB/s), cpu_ms 46-60, x_compact 2.57-2.69 (old: 37.0-42.0 ms,
// 336-382 MB/s, cpu_ms 63-74, x_compact 3.42-3.53); at a load of 8 to 14, 36.3-43.4
// ms (325-389 MB/s); from a file 40.3 ms (351 MB/s) at a load of 12. On one core
// 58.4 ms, cpu_x_compact 4.47 (old: 77.7 ms, 6.14). x_sizes 2.42-2.55, x_pieces
// 3.29-4.05. The read stays serial (4-7 ms on two cores, the second core idle: the
// size list, which the grading needs, comes after the pieces in the stream, and so
// does the last id, from which objects without an id get theirs as the pieces are
// mapped). After the read 42-48 ms of processor time are shared out (cpu_ms less the
// read), so two cores give 2.5-2.7 times the compact load; within twice it (22 ms)
// would need that time under about 34 ms while the values keep their bits.
//
// Last figures (2026-12-20, later: the pieces placed and refreshed on a second thread
// while the rest of the stream is read, the size list found from the stream's end;
// `taskset -c 6,7`, this build and the one before in turn). At a load of 3.1 to 3.7,
// six pairs of 5 repetitions: the full load from memory 24.7-31.3 ms, median 26.7 ms
// (about 550 MB/s), x_compact 2.15-2.35, median 2.27, where the build before took
// 27.7-34.8 ms, median 31.4 ms, x_compact 2.42-2.68, median 2.51; from a file (three
// pairs) 27.1-31.9 ms, x_compact 2.18-2.44 (before: 29.9-36.5 ms, 2.56-2.60); cpu_ms
// 48-62 either way. At a load of 5 to 10, when other builds ran on these cores too
// (fourteen pairs of 3 repetitions), the full load's medians were 45.8 and 44.7 ms
// against 51.5 and 48.1 ms, cpu_ms 66 for both; x_compact then followed the compact
// load's own spread (13-18 ms) more than the full load's; at a load of about 4 with
// the virtual machine's processors much taken by its host (six pairs of 3
// repetitions, cpu_ms 65 for both), 44.1 ms against 51.7 ms from memory (x_compact
// 2.93 against 3.67) and 50.5 against 54.3 ms from a file. x_sizes 2.74-2.89, x_pieces
// 3.22-3.30 (the build before, in the same run: 2.38 and 3.08). Instructions: on one
// core (no second thread) a full load is still 371.7 M, the compact one 81.8 M; on two
// cores the second thread's start, the size list's search and reading and the
// hand-over add about 40 k a load (callgrind of the whole process, both builds). The
// read no longer leaves the second core idle, so two cores now take about half of a
// full load's processor time: within twice the compact load (22 ms) would need some
// 44 M fewer instructions (a sixth of the grading), with glibc's sincos, atan2 and
// hypot (about 173 M) left one per distinct argument.
//
// Last figures (2026-12-20, later still: hypot of the grading and of the spline solves
// as the exact inline form the Hermite code had (ExactHypot, the same bits), and a
// point's x and y followed side by side through the steps' loop). Callgrind on one
// core: a full load 366.5 M instructions (371.7 M before; 368.8 M with the inline
// hypot alone, whose square root and one correction step still take about 40
// instructions against the library's 53 with its call), the compact one 81.1 M (81.8
// M). The steps' loop is now about 25 instructions per point and size, five of them the
// value's streaming stores; what is left of the grading's own work per point and
// size is mostly those and the stored results' arithmetic. A branch-free
// larger-and-smaller (maxsd, minsd) and a square root without its errno check in the
// inline hypot came to 2 M more, not less, and are not taken. `taskset -c 6,7`, this
// build and the one before in turn, medians of 5 repetitions: at a load of 6.4 to
// 7.4 (four pairs), the full load from memory 28.3-32.2 ms, median 30.1 ms (before:
// 32.3-32.9 ms, median 32.4 ms), x_compact 2.17-2.48, median 2.32 (before 2.21-2.43,
// median 2.34), from a file 30.9-33.7 ms, median 32.1 ms (before 32.9-33.8 ms, 33.3
// ms), x_compact 2.37 either way; at a load of 7.4 to 14.5 (six pairs), 27.2-31.8 ms,
// median 30.3 ms, against 29.0-31.7 ms, median 30.2 ms, x_compact 2.38 against 2.30.
// cpu_ms 54-67 for both, about twice the wall time: both cores are busy for the whole
// load, so its wall time on two cores follows its instructions, and a 1.4 % cut is
// inside this machine's spread. x_sizes 2.37-2.68 (before 2.43-2.76), x_pieces
// 3.53-3.81 (before 3.72-3.87). Within twice the compact load still needs about 39 M
// fewer instructions.
//
// Last figures (2026-12-20, later again: a contour's new grade arrays and their values'
// blocks, and a contour record's points, taken from the slot pools at once and made in
// their slots; a grade array's values in a block of their own (CGradeValues) that an
// array can be made with; a size's chord move holding where its turn's cosine and sine
// lie, the steps' loop two sizes a turn; the id map's walk over a contour's points; a
// paired stretch's handles written as they are worked out; the mean of a chord's end
// moves only where the chord does not follow). Callgrind on one core: a full load 322.7
// M instructions (366.1 M before: 350.5 M with the arrays taken at once, 348.7 M with
// the id map's walk, 337.7 M with the chord moves and the loop, 335.1 M with the points
// taken at once, 333.4 M with the id map's entries from locals, 328.2 M with the
// handles and the places' walk, 327.6 M, 324.4 M with the means, 322.7 M with smaller
// steps of the read and the pools), the compact one 75.0 M (81.0 M: the id map's walk
// serves it too). `taskset -c 6,7`, this build and the one before in turn, five
// repetitions each: at a load of 2.9 to 4.4 (six pairs, at 327.6 M) the full load from
// memory 25.1-29.0 ms, median 28.1 ms, against 29.5-34.4 ms, median 32.4 ms, x_compact
// 2.08-2.30, median 2.20, against 2.28-2.47, median 2.39; from a file (three pairs)
// 26.6-30.6 ms, x_compact 2.13-2.24, against 27.7-42.7 ms, 2.22-3.01; at a load of 4.6
// to 5.6 (six pairs, at 324.4 M) 21.5-27.3 ms, median 23.8 ms (about 620 MB/s), against
// 24.8-31.4 ms, median 27.7 ms (535 MB/s), cpu_ms 43-54 against 49-62, x_compact
// 2.03-2.23, median 2.13, against 2.11-2.36, median 2.23; at a load of 3.3 to 5.6 (six
// pairs, at 322.7 M) 23.0-27.2 ms, median 25.4 ms, against 22.8-29.9 ms, median 25.6
// ms, x_compact 2.07-2.47, median 2.15, against 2.19-2.36, median 2.29 (the compact
// load is faster too). x_sizes 2.57-2.88, x_pieces 3.62-3.84 (the build before, in the
// same runs: 2.55-2.64 and 3.85-3.89). Both cores stay busy, so x_compact follows the
// instructions over the compact load's: within twice it needs a full load of about 300
// M, some 23 M fewer, with glibc's sincos and atan2 (147 M) one call per distinct
// argument.
//
// Fourth round (2026-12-20: calls into the C and maths libraries through the global
// offset table; a chord's moves in three loops, its directions' atan2 calls in one of
// their own; the grading and a pair of stretches' spline solves compiled for processors
// with AVX and for others, chosen at run time, the same operations in the same order).
// Callgrind on one core: a full load 309.2 M instructions (322.7 M before: 321.5 M
// without the linkage table's jumps, 319.1 M with the chord's loops, 311.0 M with the
// grading's AVX form, whose steps' loop is 16 instructions a point and size against 23),
// 318.5 M on a processor without AVX; the compact one 75.0 M. `taskset -c 6,7`, this
// build and the one before in turn, six pairs of 5 repetitions at a load of 3.0 to 7.4:
// the full load from memory 17.7-22.4 ms, median 19.9 ms (about 710 MB/s), against
// 18.0-25.3 ms, median 20.6 ms; x_compact 2.00-2.25, median 2.15, against 1.97-2.18,
// median 2.12; from a file 19.7-30.5 ms, median 23.6 ms, x_compact median 2.29, against
// 19.6-27.3 ms, 22.2 ms, 2.13; cpu_ms 35-60 for both. The 4 % fewer instructions are
// inside this machine's spread, and the compact load's own spread moves x_compact as
// much. x_sizes 2.78, x_pieces 3.82 (the build before, in the same run: 2.87 and 3.85).
// Fifth round (2026-12-20: a chord's ends read their places straight at the sizes' own
// values when both arrays hold every size and the same base, and the walk between two
// grade points reads the contour's points once). Callgrind on one core: a full load
// 305.0 M instructions (309.2 M before: 305.8 M with the ends' places, whose loop is
// about 58 instructions a size against 79), the compact one 73.1 M for both builds in
// the same driver. `taskset -c 6,7`, this build and the one before in turn, six pairs
// of 5 repetitions at a load of 4.1 to 6.0: the full load from memory 19.9-27.7 ms,
// median 21.0 ms, against 20.4-27.5 ms, median 23.5 ms; x_compact 2.05-2.17, median
// 2.10, against 2.01-2.23, median 2.19; from a file 21.3-30.6 ms, median 23.4 ms,
// x_compact median 2.19, against 19.5-28.4 ms, 25.3 ms, 2.20. The 1.4 % fewer
// instructions are inside this machine's spread. x_sizes 2.66, x_pieces 3.87 (the
// build before, in the same run: 2.73 and 3.89).
//
// Sixth round (2026-12-20: a graded point's sizes walked from the base by a count and
// pointers, not by an index to an end). Callgrind on one core: a full load 304.0 M
// instructions (305.0 M before, about 11 fewer a point between grade points), the
// compact one 73.1 M for both. `taskset -c 6,7`, in turn with the build before, four
// pairs of 5 repetitions at a load of 2.6 to 4.0: from memory median 26.8 ms, x_compact
// 2.14, against 25.1 ms, 2.10; from a file 28.1 ms, x_compact 2.11, against 29.9 ms,
// 2.12: inside this machine's spread.
//
// Sixth round, the read side (2026-12-20: the id map's batch of a contour's points keeps the key
// index, its size and whether entries wait freed in locals, takes a chain's bucket
// without a flag and works the count out from the spares taken). Callgrind on one
// core: a full load 303.5 M instructions (305.0 M before; the map's walk 4.2 M against
// 5.7 M, about 40 instructions a point against 57), the compact one 71.6 M (73.1 M).
// `taskset -c 4,5`, this build and the one before in turn, four pairs of 5 repetitions
// at a load of 2.6 to 3.0: the full load from memory 26.7-29.8 ms, median 28.2 ms,
// against 22.3-27.2 ms, median 26.4 ms; x_compact median 2.20 against 2.16; from a
// file 27.9-29.8 ms, median 29.2 ms, against 26.0-29.8 ms, 29.3 ms, x_compact 2.17
// against 2.16. The 0.5 % fewer instructions are well inside this machine's spread.
// x_sizes 2.81, x_pieces 3.77 (the build before, in the same run: 2.76 and 3.67).
//
// Sixth round, the point (2026-12-20: an unnamed point, graded or not, is made straight
// from its record, each field written once, instead of made by default and then read).
// Callgrind on one core: a full load 300.9 M instructions (302.5 M before in the same
// run; a plain point's making 64 instructions against 78), the compact one 71.6 M for
// both. No wall-clock pairs taken.
//
// Eleventh round (2026-12-20: the decode thread; the id map fetches the id of the
// point 64 places ahead while it maps a contour's points). Each thread's own
// processor time (a scratch build with CLOCK_THREAD_CPUTIME_ID, `taskset -c 9,10`,
// load 7 to 16): the loading thread reads the stream in 5.3-5.7 ms (starting the
// second thread included), maps the ids in 1.7-1.85 ms, then refreshes the 80-100
// pieces the second thread has not begun (14-17.5 ms, about 0.18 ms a piece) and
// waits 0.1-2 ms for the second thread's last piece; the second thread finds the
// size list in 0.02-0.16 ms, refreshes 100-120 pieces (19.5-22 ms) and waits for the
// reader under 1 ms in all. The mapping waited on each point's id, which the
// refresh had since touched on the other core: with the id fetched ahead it takes
// 0.8-0.9 ms. Callgrind on one core: a full load 302.4 M instructions (301.7 M
// before), the compact one 72.0 M (71.3 M): the fetches' own instructions. Four
// pairs of 5 repetitions in turn with the build before at a load of 15 to 16 (wall
// times 27-45 ms, too spread to compare): cpu_ms medians of the full load 43.3-43.8
// against 44.2-45.4, of the compact one 9.1-9.7 against 10.1-10.5 (its wall time
// 9.7-11.2 ms against 10.3-12.6 ms). The compact load maps the same points through
// the same code and gains as much time, so x_compact does not fall with it.
//
// Eleventh round, the grading (2026-12-20), left out. Each thread's own processor
// time (`taskset -c 6,7`, medians of about 250 loads): the loading thread reads the
// stream in about 4.4 ms, maps the ids in 1.4 ms and refreshes the 85 pieces it takes
// over in 12.6 ms; the second thread refreshes 115 pieces in 17.5 ms. The grading and
// refresh, about 30 ms of processor time, bound the wall time on both threads. This
// document's pieces are moved copies of one outline, so of a load's 0.87 M sincos calls
// only 0.10 M have distinct arguments (of 0.28 M atan2 calls, 15 k). A thread that kept
// its last four contours' library calls, arguments and results, and gave a later
// contour making the same calls to the bit those results, took a load to 227.7 M
// instructions and x_compact to 1.83-1.91; but on a document whose pieces differ a
// little (each piece's radius larger than the last) it cost 4.6 % more instructions
// (315.3 M against 301.5 M). Documents of real pieces are not made of moved copies, so
// it is not in; a table of sincos results by their arguments' bits missed the caches
// and cost more processor time than it saved.
//
// Eleventh round, the grading's own work (2026-12-20: the points between two grade
// points graded by a form for processors with AVX, chosen at run time, which writes a
// new array's values past the cache in three stores each, 32 bytes where so aligned,
// against five of 16; the sine-cosine, direction and ends' loops two calls or sizes a
// turn; the walk over a contour's points on from each chord's far grade point).
// Callgrind on one core: a full load 301.2 M instructions with the stores (301.9 M
// before), 299.0 M with the sine-cosine loop, 298.7 M with the direction loop, 297.8 M
// with a 32-byte store's zero half by one register move, 296.1 M with the walk, and
// the ends' loop 0.46 M fewer; on a scratch document whose pieces differ (each piece's
// radius 0.01 larger than the last) the same, as nothing is reused across contours. The
// compact load 71.95 M for both. Left out: atan2 called past the C library's errno
// wrapper, through the compatibility symbol __atan2_finite found by dlvsym (5.4 M
// fewer, but a load would lean on a symbol kept only for old programs); the steps' loop
// four sizes a turn (0.1 M fewer), the arrays' making inline in the grading (1 M more),
// the ends' loop's counts in locals and the chords' measuring two a turn (no change).
// Wall clock with the atan2 step in (`taskset -c 6,7`, five pairs in turn at a load of
// 12 to 16): cpu_ms 40.5-41.3 against 42.6-43.6, cpu_x_compact 4.26-4.30 against
// 4.51-4.58.
//
// The eleventh round merged (2026-12-20; the id map's fetch ahead and the grading's own
// work, `taskset -c 13,14` at a load of 1, six runs of three repetitions): the full load
// from memory 21.8-23.1 ms (22.2-22.9 ms that morning), cpu_ms 42.0-43.2 (43.1-43.8),
// the compact load 9.4-10.3 ms (10.2-10.4 ms), x_compact 2.26-2.35 (2.13-2.22): the
// compact load gained about as much time as the full one.
//
// Twelfth round: the grading (2026-12-20: a spline solve's chain a local of the solve, its
// three diagonals and both coordinates' right-hand sides in rows, x and y side by side;
// the spline chords measured two at a time (ExactHypotPair); whether a chord had a length
// tested once a chord, not once a size; a chord's new length and a point's distance from A
// held in both halves, so the steps' loop no longer copies it there). Callgrind on one
// core (a scratch driver, no second thread, four loads): a full load 287.2 M instructions
// (295.3 M before: 290.7 M with the solves' chain, 289.4 M with the chords two at a time,
// 288.7 M with the length test, 287.2 M with the halves), the same on a scratch document
// whose pieces differ (each piece's radius 0.01 larger than the last); the compact one
// 66.4 M (72.3 M). The spline solves serve both loads alike and take 5.9 M from each, so
// the full load's instructions over the compact one's rise from 4.08 to 4.33; the
// grading's own changes take 2.2 M from the full load alone. The steps' loop is 25
// instructions a pair of sizes (27). `taskset -c 9,10`, this build and the one before in
// turn, eight pairs of 5 repetitions at a load of 7 to 11: the full load's cpu_ms
// 39.1-43.1, median 41.4, against 40.3-48.9, median 44.0; the compact load's 8.3-9.3,
// median 8.7, against 8.6-10.4, median 9.8 (its solves no longer wait on a store and
// reload between dependent divisions); cpu_x_compact 4.39-4.61 against 4.29-4.35,
// x_compact median 2.36 against 2.25; on the document whose pieces differ (three pairs)
// cpu_ms 38.6-47.0 against 36.1-45.0, inside the spread. Left out: the moved chords' new
// lengths two sizes at a time in the grading (ExactHypotPair in the sizes' loop 0.7 M
// more, in a pass of its own 0.4 M more: the pair's test and shuffles cost what the second
// square root saved).
//
// Twelfth round: the places' walk (2026-12-20). Of a full load's processor time (perf
// of a scratch driver, two cores, both threads), the walk that gives a piece's points
// the size list and its loaded grade arrays their places took 2.7-3.6 ms (6-7 %),
// mostly waiting in SetAbsVals for values the read had left out of the cache; with an
// object's places worked out after its walk, each array's values asked for as it takes
// the list, 2.1-2.6 ms (on the scratch document whose pieces differ, each radius 0.01
// larger than the last, 2.0-2.6 ms against 2.5-3.8 ms). Callgrind on one core: a full
// load 296.15 M instructions (295.3 M before: the prefetches), the compact one 72.3 M
// for both. Wall clock (`taskset -c 11,12`, in turn with the build before, load 7 to
// 14) does not resolve the 1.5 % from this machine's spread: six pairs gave cpu_ms
// medians 43.5 against 43.2 and cpu_x_compact 4.27 against 4.39, five more pairs
// cpu_x_compact 4.28 against 4.29 (on the scratch document 4.26 against 4.39, then
// 4.35 against 4.28). Left out, as no change showed through the spread: the pieces
// left after the read taken from the back by the loading thread (the last read first,
// likelier in its caches); the point slots and the stream asked for some records ahead
// in the contour read; a grade array's object asked for some points ahead in the walk
// (no better than without); a loaded array's values written past the cache. A memory
// stream's bytes in huge pages cut the read's time by about 0.6 ms in a scratch driver
// (in 4 KB pages, about one point record in 39 starts a page), but that buffer is the
// caller's, not the load's.
//
// The twelfth round merged (2026-12-20; the grading's and the places' walk's parts,
// `taskset -c 13,14` at a load of 9 to 10, four pairs of three repetitions in turn with
// the build of that morning): the full load from memory 20.9-23.0 ms (22.1-22.8 ms),
// cpu_ms 40.5-44.6 (42.6-43.8), x_compact 2.20-2.39 (2.15-2.37), about 620-675 MB/s.
// The spline solves serve the compact load as well, so it got faster too and x_compact
// did not fall. Of the full load's processor time, the grading with its library calls
// is about two thirds (their count and arguments fixed by the values' bits), the read
// about a seventh; the rest the compact load shares.
//
// Rechecked 2026-12-20, evening, at the quietest yet (`taskset -c 13,14`, load 0.5 to 1.2,
// five runs of three repetitions): the full load from memory 19.1-23.7 ms (596-739 MB/s),
// cpu_ms 37.8-46.3, cpu_x_compact 4.14-4.82, x_compact 2.10-2.47. Callgrind on one core: a
// full load 287 M instructions, the compact one 66.4 M (4.33 times). Of the full load,
// the grading is 226 M, of which glibc's calls are 144 M: sincos 106 M (9.6 M of it its
// rounding mode's saving and restoring around every call), atan2 38 M; the grading's
// own work is about 82 M. With both cores busy through the load, twice the compact load
// needs a full load of at most 4 times its instructions, 266 M: 21 M fewer, a quarter of
// the grading's own work, with every value's bits kept and the library's calls one per
// point and distinct turn.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/GradeVal.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kPieces = 200;
constexpr int kPoints = 500;
constexpr int kSizes = 20;

// Wavy closed outlines with a corner every 25 points; every tenth point is graded
// over the whole size run.
std::unique_ptr<CAllData> MakeDocument(int pieces = kPieces, int sizeCount = kSizes)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    CSizeList* sizes = doc->GetSizeList();
    for (int s = 0; s < sizeCount; ++s)
        sizes->AddSize(CGenString("S"), 0, 0, 1);
    sizes->SetBaseSize(sizes->GetAt(sizeCount / 2));
    sizes->SetVisible(1);
    for (int k = 0; k < pieces; ++k) {
        CElement* piece = doc->GetElementArray()->AddNewElem();
        auto* outer = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
        outer->SetClosed(1);
        for (int i = 0; i < kPoints; ++i) {
            const double a = 2 * std::numbers::pi * i / kPoints;
            const double r = 30 + 2 * std::sin(7 * a);
            CPointInfo p(100.0 * (k % 20) + r * std::cos(a), 100.0 * (k / 20) + r * std::sin(a));
            p.SetCurvePoint(i % 25 != 0);
            p.SetGradePoint(i % 10 == 0);
            CPointType* q = outer->AddPoint(&p);
            if (i % 10 == 0) {
                auto* g = new CGradeArray(sizes);
                for (int s = 0; s < sizeCount; ++s) {
                    g->Val(s)->Dx(0.1 * std::cos(a));
                    g->Val(s)->Dy(0.1 * std::sin(a));
                }
                q->SetGradeArray(g);
            }
        }
        doc->AddElementToMap(piece);
    }
    return doc;
}

CAllData& Document()
{
    static std::unique_ptr<CAllData> doc = MakeDocument();
    return *doc;
}

void Store(CAllData& doc, CGenFileMem& m, bool compact)
{
    m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
    m.Open(nullptr, 2);
    doc.Store(m);
}

void BM_StoreDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    CAllData& doc = Document();
    size_t bytes = 0;
    for (auto _ : state) {
        CGenFileMem m(1 << 20);
        Store(doc, m, compact);
        bytes = m.GetLength();
        benchmark::DoNotOptimize(m.GetBuffer());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> StoredBytes(bool compact)
{
    CGenFileMem stored(1 << 20);
    Store(Document(), stored, compact);
    return {stored.GetBuffer(), stored.GetBuffer() + stored.GetLength()};
}

// A memory stream holding stored bytes, opened for reading.
void Fill(CGenFileMem& m, const std::vector<unsigned char>& bytes)
{
    m.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
    m.SeekBeg(0);
    m.Open(nullptr, 1);
}

// The wall and processor seconds of one load.
struct LoadTime {
    double wall = 0, cpu = 0;
};

double ProcessSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The time that load(doc) takes on a fresh document, which is made and destroyed
// outside that time; a wall time of -1 when the load fails.
template <typename LoadInto>
LoadTime TimedLoad(LoadInto load)
{
    auto doc = std::make_unique<CAllData>();
    const double cpuStart = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int ok = load(*doc);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = ProcessSeconds() - cpuStart;
    benchmark::DoNotOptimize(doc->GetElementArray());
    return {ok ? took.count() : -1.0, cpu};
}

LoadTime LoadFromMemory(const std::vector<unsigned char>& bytes)
{
    CGenFileMem m(1 << 20);
    Fill(m, bytes);
    return TimedLoad([&](CAllData& doc) { return doc.Load(m); });
}

LoadTime LoadFromFile(const char* path)
{
    return TimedLoad([&](CAllData& doc) {
        double version = 0;
        return doc.Load(path, version);
    });
}

// The timed loads of one benchmark, after an untimed one. A full-format run also loads
// the compact form of the same document after each of its loads (outside its own time)
// and reports x_compact, its time over the compact one's.
void RunLoads(benchmark::State& state, uintmax_t bytes, const std::function<LoadTime()>& load,
              const std::function<LoadTime()>& compactLoad)
{
    // The first load of each fills the slot pools, which later loads reuse (the first
    // large load of a process pays for first touching that memory).
    load();
    if (compactLoad)
        compactLoad();
    LoadTime sum, compactSum;
    for (auto _ : state) {
        const LoadTime took = load();
        const LoadTime reference = compactLoad ? compactLoad() : LoadTime{};
        if (took.wall < 0 || reference.wall < 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(took.wall);
        sum.wall += took.wall;
        sum.cpu += took.cpu;
        compactSum.wall += reference.wall;
        compactSum.cpu += reference.cpu;
    }
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = 1e3 * sum.cpu / static_cast<double>(state.iterations());
    if (compactSum.wall > 0)
        state.counters["x_compact"] = sum.wall / compactSum.wall;
    if (compactSum.cpu > 0)
        state.counters["cpu_x_compact"] = sum.cpu / compactSum.cpu;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_LoadDocument(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const std::vector<unsigned char> bytes = StoredBytes(compact);
    std::vector<unsigned char> compactBytes;
    std::function<LoadTime()> reference;
    if (!compact) {
        compactBytes = StoredBytes(true);
        reference = [&] { return LoadFromMemory(compactBytes); };
    }
    RunLoads(
        state, bytes.size(), [&] { return LoadFromMemory(bytes); }, reference);
}
BENCHMARK(BM_LoadDocument)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The full-format stored bytes of a document of `pieces` pieces over `sizeCount`
// sizes; the document itself is gone before the loads start.
std::vector<unsigned char> StoredBytesOf(int pieces, int sizeCount)
{
    std::unique_ptr<CAllData> doc = MakeDocument(pieces, sizeCount);
    CGenFileMem stored(1 << 20);
    Store(*doc, stored, false);
    return {stored.GetBuffer(), stored.GetBuffer() + stored.GetLength()};
}

// How a full-format load grows with its work: args are a reference document's piece
// and size counts and a larger one's. Each iteration loads both from memory (the
// larger one is the timed one) and reports x_work, the larger load's time over the
// reference's, beside work, the larger document's grade values over the reference's
// (a linear load has x_work near work). x_sizes or x_pieces names the ratio after
// the count that grew.
void BM_LoadScaling(benchmark::State& state)
{
    const int refPieces = static_cast<int>(state.range(0));
    const int refSizes = static_cast<int>(state.range(1));
    const int pieces = static_cast<int>(state.range(2));
    const int sizeCount = static_cast<int>(state.range(3));
    const std::vector<unsigned char> refBytes = StoredBytesOf(refPieces, refSizes);
    const std::vector<unsigned char> bytes = StoredBytesOf(pieces, sizeCount);
    // The first load of each fills the slot pools, which later loads reuse.
    LoadFromMemory(refBytes);
    LoadFromMemory(bytes);
    LoadTime sum, refSum;
    for (auto _ : state) {
        const LoadTime took = LoadFromMemory(bytes);
        const LoadTime ref = LoadFromMemory(refBytes);
        if (took.wall < 0 || ref.wall < 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.SetIterationTime(took.wall);
        sum.wall += took.wall;
        sum.cpu += took.cpu;
        refSum.wall += ref.wall;
        refSum.cpu += ref.cpu;
    }
    if (state.iterations() == 0 || refSum.wall <= 0)
        return;
    const double n = static_cast<double>(state.iterations());
    const double ratio = sum.wall / refSum.wall;
    state.counters["ref_ms"] = 1e3 * refSum.wall / n;
    state.counters["cpu_ms"] = 1e3 * sum.cpu / n;
    state.counters["work"] =
        (static_cast<double>(pieces) * sizeCount) / (static_cast<double>(refPieces) * refSizes);
    state.counters["x_work"] = ratio;
    state.counters["cpu_x_work"] = refSum.cpu > 0 ? sum.cpu / refSum.cpu : 0.0;
    if (sizeCount != refSizes)
        state.counters["x_sizes"] = ratio;
    if (pieces != refPieces)
        state.counters["x_pieces"] = ratio;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadScaling)
    ->ArgNames({"ref_pieces", "ref_sizes", "pieces", "sizes"})
    ->Args({kPieces, kSizes, kPieces, 4 * kSizes})
    ->Args({kPieces, kSizes, 4 * kPieces, kSizes})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same for a full-format save of a loaded (so wholly graded) document to a file,
// as a program saves it: both documents are loaded once and each iteration saves both
// into a scratch folder.
void BM_StoreScaling(benchmark::State& state)
{
    const int refPieces = static_cast<int>(state.range(0));
    const int refSizes = static_cast<int>(state.range(1));
    const int pieces = static_cast<int>(state.range(2));
    const int sizeCount = static_cast<int>(state.range(3));
    auto loaded = [](const std::vector<unsigned char>& bytes) {
        CGenFileMem m(1 << 20);
        Fill(m, bytes);
        auto doc = std::make_unique<CAllData>();
        return doc->Load(m) ? std::move(doc) : nullptr;
    };
    const std::unique_ptr<CAllData> ref = loaded(StoredBytesOf(refPieces, refSizes));
    const std::unique_ptr<CAllData> doc = loaded(StoredBytesOf(pieces, sizeCount));
    const platform::testing::TempFolder dir("datrix-bench");
    if (!ref || !doc || dir.Path().empty()) {
        state.SkipWithError("load failed");
        return;
    }
    const std::string path = dir.File("saved.dat");
    // The seconds of one save, -1 when it failed.
    auto timedSave = [&path](CAllData& d) {
        const auto start = std::chrono::steady_clock::now();
        CGenFile f;
        f.SetFrmt(CGenFile::kMagicFull);
        if (!f.Open(path.c_str(), 2))
            return -1.0;
        d.Store(f);
        f.Close();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return f.Failed() ? -1.0 : took.count();
    };
    double sum = 0, refSum = 0;
    uintmax_t bytes = 0, refBytes = 0;
    for (auto _ : state) {
        const double took = timedSave(*doc);
        bytes = std::filesystem::file_size(path);
        const double refTook = timedSave(*ref);
        refBytes = std::filesystem::file_size(path);
        if (took < 0 || refTook < 0) {
            state.SkipWithError("save failed");
            break;
        }
        state.SetIterationTime(took);
        sum += took;
        refSum += refTook;
    }
    if (refSum <= 0)
        return;
    const double ratio = sum / refSum;
    state.counters["ref_ms"] = 1e3 * refSum / static_cast<double>(state.iterations());
    state.counters["x_bytes"] = static_cast<double>(bytes) / static_cast<double>(refBytes);
    state.counters["x_work"] = ratio;
    if (sizeCount != refSizes)
        state.counters["x_sizes"] = ratio;
    if (pieces != refPieces)
        state.counters["x_pieces"] = ratio;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StoreScaling)
    ->ArgNames({"ref_pieces", "ref_sizes", "pieces", "sizes"})
    ->Args({kPieces, kSizes, kPieces, 4 * kSizes})
    ->Args({kPieces, kSizes, 4 * kPieces, kSizes})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A document file written once into a scratch folder, removed afterwards.
class StoredFile {
public:
    explicit StoredFile(bool compact) : m_dir("datrix-bench")
    {
        if (m_dir.Path().empty())
            return;
        m_path = m_dir.File("document.dat");
        CGenFile f;
        f.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
        if (!f.Open(m_path.c_str(), 2))
            return;
        Document().Store(f);
        f.Close();
        m_ok = !f.Failed();
        m_bytes = m_ok ? std::filesystem::file_size(m_path) : 0;
    }
    StoredFile(const StoredFile&) = delete;
    StoredFile& operator=(const StoredFile&) = delete;

    bool Ok() const { return m_ok; }
    const char* Path() const { return m_path.c_str(); }
    uintmax_t Bytes() const { return m_bytes; }

private:
    platform::testing::TempFolder m_dir;
    std::string m_path;
    uintmax_t m_bytes = 0;
    bool m_ok = false;
};

// A whole document from a file on disk: opening, reading in blocks and connecting.
void BM_LoadDocumentFile(benchmark::State& state)
{
    const bool compact = state.range(0) != 0;
    const StoredFile file(compact);
    std::unique_ptr<StoredFile> compactFile;
    std::function<LoadTime()> reference;
    if (!compact) {
        compactFile = std::make_unique<StoredFile>(true);
        reference = [&] { return LoadFromFile(compactFile->Path()); };
    }
    if (!file.Ok() || (compactFile && !compactFile->Ok())) {
        state.SkipWithError("could not write the document file");
        return;
    }
    RunLoads(
        state, file.Bytes(), [&] { return LoadFromFile(file.Path()); }, reference);
}
BENCHMARK(BM_LoadDocumentFile)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
