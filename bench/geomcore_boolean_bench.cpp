// The shape booleans beside GEOS's overlay on the same polygonised inputs: the
// union of 1,000 garment-sized outlines laid out so that neighbours overlap, the
// intersection and the union of two wavy rings of 1,000 and of 10,000 vertices
// each, and the punch of the two 10,000-vertex rings. Building the inputs is not
// timed. The counter vs_geos is our time over GEOS's, measured side by side in
// the same run.
//
// Last figures (2026-12-20, the thirteenth round's parts merged; callgrind of the
// operation alone with its result's release, the 7 steady runs divided by 7): the
// intersection of the 10,000-vertex rings 24.29 M instructions against GEOS's 27.48 M
// (0.88 times; 27.33 M and 0.99 times before the round), their union 24.30 M against
// 25.1 M (0.97 times; 27.36 M and 1.09 times), the punch 24.76 M (27.80 M). Wall clock
// pinned with taskset -c 13,14, this build and the round's start in turn, three
// repetitions a run, eight rounds at a load of 3.3 to 6: vs_geos medians 0.81
// (0.79-0.88) for the intersection, 0.81 (0.79-0.88) for the union and 0.76 (0.74-0.83)
// for the punch, against the round's start's 0.89 (0.85-0.96), 0.95 (0.90-1.09) and
// 0.85 (0.82-0.96); at a load of 0.8 to 1.7, four rounds, 0.85 (0.81-0.89), 0.89
// (0.87-0.92) and 0.83 (0.77-0.86), against 0.96, 0.98 and 0.89; the union under GEOS's
// time in every round. At 1,000 vertices 0.44 for both (0.50), the union of the
// outlines 0.22 (0.27). What the round took off the union (per operation): the input's
// sort and loading 0.65 M, the handler and the result's records 1.03 M, the crossing
// vertices' status steps 0.32 M, and the lone pass's short intersection answers, stale
// places and skipped gathering 1.1 M.
// The earlier rounds' summary: the ~800 of the 20,000 vertices the lone pass refused
// (now about 320), at about 6,200 instructions each, the groups' finishing, a status
// step and a handler step per passed vertex, and the reads of records the walk has
// evicted, which run well above their instruction share. The instruction cache's
// misses (about 260 k a run against GEOS's 1.7 k) cost next to nothing in wall time.
// The rounds' own figures follow.
//
// Fourth round (2026-12-20; pinned with taskset -c 13,14 on the shared
// machine at a load of 10 to 12, this build and the one before it run in turn, two
// runs of three repetitions each; vs_geos medians of the six). The intersection of
// the 10,000-vertex rings 6.8-11.2 ms, vs_geos 1.84-2.52, median 2.06 (the build
// before, alongside: 2.27-2.70, median 2.42); their union 8.7-11.9 ms, vs_geos
// 2.21-2.36, median 2.26 (2.28-2.58, median 2.47); the punch 1.74-2.04, median 1.92
// (2.23-2.56, median 2.36); the union of the outlines 0.42-0.50, median 0.46
// (0.44-0.50, median 0.47). At 1,000 vertices, three runs of five repetitions each
// in turn: vs_geos medians 0.82-0.85, median 0.83, for the intersection (0.82-0.83,
// median 0.83) and 0.85-0.90, median 0.87, for the union (0.88-0.94, median 0.94).
// Instructions per operation (callgrind, the operation alone, deleting its result
// included): intersection of the 10,000-vertex rings 49.4 M, union 49.4 M, punch
// 48.5 M (66.8 M, 66.8 M and 66.0 M before, measured the same way; GEOS 27.75 M,
// 25.40 M and 28.25 M, so 1.78, 1.95 and 1.72 times GEOS, from 2.41, 2.63 and 2.34);
// at 1,000 vertices 12.16 M and 12.19 M (12.74 M and 12.77 M; GEOS 12.74 M and
// 12.48 M: 0.95 and 0.98 times, from 1.00 and 1.02), where the crossings, about as
// many as at 10,000, take most of it; the union of the outlines 528 M (660 M; GEOS
// 1,929 M). What took them down, with the same results (side-by-side traces of
// every group's status, apart pairs, intersection cache and handler call over the
// whole geomcore test set and these inputs, identical): most vertices lie on a run
// of one contour far from every other edge, and the walk passes them
// (PassLoneVertex): the two edges, the status keys and their far-test records show
// that the starting line takes the ending edge's place with both neighbours apart,
// and the record, status, apart pairs and handler call are set as the full path
// sets them, without the comparator, the status search or the crossing frame; the
// status counts its keys the far test does not take, so the search's path needs no
// look while there are none; a handler that reads no edge data gets no slope worked
// out for such a line; an event with no crossing waiting takes the next sorted
// vertex and its record without the queue or the vertex deque; the sort hands the
// walk the records in sweep order; the operation names its per-edge records for the
// prefetching once (no virtual call per edge), and the prefetches the compiler had
// dropped (the ends of the edges a step ahead) are kept. Per vertex of the ring
// intersection now about 2,470 instructions: 18,157 of the 20,000 vertices are
// passed at about 890 each (the status check and replacement 240, the handler call
// 258, the records, neighbours, apart pairs and classification the rest); the
// 1,949 others (where the rings come within thirty tolerances of each other, and
// the crossing vertices) cost about 5,200 each, 10.1 M in all, most of it the
// crossing tests, intersections and comparisons the exact walk must make there;
// gathering the events with the prefetching 225, the sort and the walk's set-up
// about 290, the far-edge table 48, loading about 258 and reading the result 134.
// GEOS spends about 1,390 a vertex. What is left is spread thin: a crossing-free
// vertex still costs a status scan for its ending edge, a record, a handler call
// through the loop lists and the prefetching; and near the crossings the walk asks
// every comparison and intersection its exact order needs, where GEOS's monotone
// chains compare only segments whose boxes overlap.
//
// The walk's passed vertices and the event gathering (2026-12-20, fifth round,
// instructions of ShapeAnd/ShapeOr alone, the same results): an edge's far-test
// record remembers where the status last put it, so the pass's status check and
// a removal by id mostly find the ending edge without scanning the keys; the
// pass reads the far-test records it has checked once and works out the
// starting line's y range once for both neighbours; it fills the group record's
// fields once instead of clearing it first, and keeps the neighbour pairs apart
// the way the crossing tests it no longer calls would (the apart pairs end as
// they did); an event of one loaded vertex with the next beyond the tolerance
// is gathered with each condition asked once; the prefetching names its tables
// as the walk starts and fetches them below one bound without a loop; the
// far-test records are made in the pass that checks every edge's ends.
// Intersection of the 10,000-vertex rings 38.64 M (from 42.33 M; GEOS 27.48 M,
// so 1.41 times, from 1.54), union 38.66 M (from about 42.4 M; GEOS 25.13 M:
// 1.54 times, from 1.69); at 1,000 vertices the intersection 11.07 M. Per vertex
// of the ring intersection: the passed vertex's status check and replacement
// about 155 (from 240), gathering an event with the prefetching about 167 (from
// 225), the far-edge table with the check of the edges about 62 (from 69 for
// the two). The vertices the pass still refuses, per operation: about 490 whose
// starting line is steep across the event, 770 whose neighbour's y range comes
// within thirty tolerances, 170 whose search path holds a key the far test does
// not take, 345 where both edges start or both end (or one ends in the group
// box) and 170 crossings; they keep the full path at about 5,200 each. Wall
// clock beside the build of this round's start (taskset -c 13,14, load 5 to 7,
// three interleaved runs of five repetitions, medians of the run medians):
// vs_geos of the intersection 2.12 (from 2.50), of the union 2.08 (from 2.38).
//
// Loading and reading the result (2026-12-20, instructions of ShapeAnd/ShapeOr
// alone; the same results): each result contour's segment records are one block
// the contour holds, written in place from its loop pieces, where each was an
// allocation and a free; the input records' edges and vertices are made in a
// flattened loading loop; a plain run of lines loads without the loop's
// questions; the loaded vertices are radix-sorted on the top 33 bits of x (three
// passes, not six) and only keys alike there are ordered on the rest; the
// loop-piece pool answers its common cases inline. Intersection of the
// 10,000-vertex rings 59.6 M (from 65.4 M; 2.15 times GEOS's 27.7 M), union 59.6 M
// (from 65.5 M; 2.35 times GEOS's 25.4 M), punch 60.2 M (from 66.0 M; 2.13 times
// GEOS's 28.3 M); at 1,000 vertices 11.90 M and 11.92 M (from 12.59 M and
// 12.62 M; GEOS 12.74 M and 12.48 M); the union of the outlines 606.4 M (from
// 647.2 M; GEOS 1,929 M). Freeing the ring intersection's result takes 0.19 M
// (from 1.30 M). Per vertex of the ring intersection: loading into points and
// lines about 80 (from 102), the records as edges and vertices 88 (from 145),
// reading the result about 20 (from 135), the sort about 107 (from about 175).
// Side by side with the build of the start of the day (four interleaved runs,
// taskset -c 13,14, load 10 to 12, medians): vs_geos of the 10,000-vertex
// intersection 2.19 (from 2.55), union 2.37 (2.55), punch 2.32 (2.45); at 1,000
// vertices 0.86 and 0.83 (0.89 and 0.86) and the outlines 0.45 (0.51). A merge of
// the contours' x-monotone runs in place of the radix sort took more in a trial
// (about 5.1 M instructions against 4.1 M for the six passes on the two rings'
// 350 runs, and twice the time): the runs are short and interleave.
//
// Handler, set-up and casts (2026-12-20, fifth round, callgrind, the operation
// alone with the release of its result, this build and the one it started from
// measured the same way; the same results): a contour vertex with no loop along
// its ending edge returns after its records, one carrying loops looks each loop up
// once; a contour vertex among those loaded before any crossing vertex is taken
// without reading its vertex record; an edge's segment running the way asked is
// handed back inline; the far-test table is filled in the pass that checks every
// edge for missing points and non-numbers, before the sort; a segment exactly of
// the class its kind names is cast without a search of the class graph; a loop's
// area takes a line piece's term in place. Intersection of the 10,000-vertex rings
// 40.25 M (from 42.33 M; 1.46 times GEOS's 27.48 M, from 1.54), union 40.27 M (from
// 42.35 M; 1.60 times GEOS's 25.13 M, from 1.69), punch 40.76 M (from 42.88 M; 1.46
// times GEOS's 27.91 M, from 1.54); at 1,000 vertices 4.9 per cent fewer for both.
// Splitting the contour vertex out of the handler into a function of its own (or a
// tail call for the rest) took more: the handler's ten arguments keep the saved
// registers and stack arguments whichever way it is cut.
//
// The walk, sixth round (2026-12-20; callgrind of the operation alone with the
// release of its result, the 7 steady runs divided by 7; side-by-side traces of
// every group's status, apart pairs, intersection cache and handler call over the
// whole geomcore test set and these inputs, identical to the round's start): the
// pass of a lone vertex also takes a neighbour whose y range comes within thirty
// tolerances where the far test puts the starting line on its side and the
// crossing test comes to nothing (their boxes apart, or the ends of one line on
// one side of the other's), 548 more vertices of the ring intersection; a vertex
// where both edges end, side by side in the status, is passed too (67); the far
// comparison is one copy out of line; the walk's steps most vertices take are
// marked hot and laid out together. Intersection of the 10,000-vertex rings 35.73 M
// instructions (from 36.89 M; GEOS 27.42 M, so 1.30 times, from 1.35), union
// 35.75 M (from 36.91 M; 1.42 times GEOS's 25.1 M, from 1.47), punch 36.13 M (from
// 37.28 M); at 1,000 vertices 8.94 M and 8.96 M (from 10.54 M and 10.55 M).
// Conditional mispredicts of the ring intersection 203.6 k (from 225.1 k); I1
// misses 270.9 k (from 269.7 k: the hot layout took them to 258.7 k, the new
// passes' out-of-line steps, cold in the cache at each use, back up), D1 misses
// 390.9 k reads and 228.0 k writes (from 391.8 k and 228.0 k; callgrind does not
// model the walk's prefetches). Wall clock pinned with taskset -c 2,3 at a load of
// 3 to 8, this build and the one of the round's start in turn, six rounds of three
// repetitions, medians of the 18: vs_geos of the intersection 1.44 (from 1.46),
// the union 1.56 (1.59), the punch 1.38 (1.39), at 1,000 vertices 0.69 and 0.70
// (0.80 and 0.81), the outlines 0.32 (0.33). Still refused per ring intersection:
// about 490 vertices whose starting line is steep (the full search's comparisons
// fill the intersection cache), 170 crossings, 280 where both edges start or
// one ends in the group box (or two ending edges lie within the tolerance at the
// probe), 170 whose search path holds a key the far test does not take and 225
// whose near neighbour the pass cannot show clear of the starting line (mostly
// one the line crosses). The I1 misses stay far above GEOS's (1.7 k): the general
// path of these vertices, taken between passed ones, refetches most of its code
// each time.
//
// Records, loading and allocation (2026-12-20, sixth round; callgrind of the operation
// alone with its result's release, the 7 steady runs divided by 7; the same results):
// an edge's record is 32 bytes aligned to them and its two loop ends 16, so neither
// straddles a cache line; the operation's loop pieces are left to the pool's blocks
// as it goes instead of each being walked to and freed; a shape is loaded as it is,
// stopping at its first Bezier record to load it again as chords, so the scan before
// loading reads only the queues; the point queue takes its blocks from an arena of the
// operation; classifying a point apart from a line's ends goes on past the distance's
// and ratio's own end checks without virtual calls; a loop's area and its result
// records are walked from both ends of the list at once (two chains of nodes waited
// on instead of one); the loop pieces' pool and the point arena are one node pool.
// Intersection of the 10,000-vertex rings 36.27 M instructions
// (from 37.08 M; GEOS 27.42 M, so 1.32 times, from 1.35), union 36.29 M (from 37.11 M;
// GEOS 25.08 M: 1.45 times, from 1.48), punch 36.73 M (from 37.59 M; GEOS 27.93 M:
// 1.32, from 1.35); at 1,000 vertices 10.29 M and 10.31 M (from 10.56 M and 10.58 M);
// the union of the outlines 422.8 M (from 430.3 M). Per run of the ring intersection:
// D1 read misses 344 k (from 393 k), write misses 215 k (from 228 k), conditional
// mispredicts 223 k (from 225 k; the code's layout alone moves them by up to 10 k),
// I1 misses 259 k (from 270 k); with a 1 MB
// second-level cache simulated (the machine's L2), its misses 239 k reads and 154 k
// writes (from 286 k and 167 k; GEOS 27 k and 37 k): the operation's records do not
// fit where GEOS's do, most likely why its wall-clock ratio stays above its
// instruction ratio. Wall clock, taskset -c 4,5, this build and the round's start in
// turn, medians: at a load of 4 to 6, seven repetitions, vs_geos of the intersection
// 1.35 (from 1.44), union 1.45 (from 1.53), punch 1.30 (from 1.44), at 1,000 vertices
// 0.78 and 0.80 (0.80 and 0.80), the union of the outlines 0.28 (0.33, five); at a
// load of 8 to 9, nine repetitions, 1.35 (1.51), 1.46 (1.63), 1.34 (1.39), 0.77 and
// 0.80 (0.80 and 0.81). Of the
// operation's 36.3 M instructions the sweep's run takes 31.4 M (its set-up and walk
// 27.5 M, the handlers 3.9 M), loading the shapes 1.5 M, the records as edges and
// vertices 1.8 M, the area test of the loops 0.34 M, reading the result 0.35 M and the
// releases about 0.9 M; GEOS's whole overlay is 27.4 M.
//
// Records' sizes and passes (2026-12-20, seventh round; callgrind of the operation
// alone with its result's release, all 8 runs divided by 8, a 1 MB second-level
// cache simulated with --LL=1048576,16,64; the same results): a line's cache flags
// sit in the room after the segment's kind, so a GeomLine is 64 bytes (from 72),
// and the store's blocks start on a cache line, so each loaded line lies in one; a
// loop piece's two counts lie after its pointers (24 bytes, from 32) and the node
// pool rounds to a pointer's alignment, so a loop list node is 40 bytes (from 48);
// the edges' marks are read as soon as the input is loaded, last first, instead of
// in a pass over every edge record once the walk is done. Intersection of the
// 10,000-vertex rings: second-level misses 222 k reads and 149 k writes a run (from
// 239 k and 154 k; GEOS 28 k and 38 k), 34.98 M instructions (from 35.02 M; GEOS
// 27.48 M, 1.27 times). Most of what is left falls where a pass reads every line or
// point record again once the loading has evicted them: the store's lines are
// read cold once by the loading of the edges and once more by the far-edge table
// (20 k misses a run each), the points by the sort's keys (10 k), the lines again
// by the loops' area and the result's records (10 k and 8 k). Two trials were left
// out: reading the vertex records last first before the walk, where the sort read
// them first to last (0.2 k misses fewer a run, too few to keep), and loading the
// edges and vertices last first into lists grown to size (the growth's writes cost
// 18 k more write misses a run and the far-edge table still missed every line). Wall
// clock, taskset -c 4,5, this build and the round's start in turn, six rounds of
// three repetitions (three at a load of 7 to 9, three at 2 to 4), medians of the
// 18: vs_geos of the intersection 1.18 (from 1.24), the union 1.29 (from 1.39), the
// punch 1.20 (from 1.24), at 1,000 vertices 0.64 and 0.66 (0.66 and 0.67).
//
// The walk, seventh round (2026-12-20; callgrind of the operation alone with the
// release of its result, the 7 steady runs divided by 7): the intersection cache
// finds a pair by one number made of its two ids in order, in the slots before the
// first never stored, and stores two lines whose boxes lie the tolerance apart as
// no crossing from IntersectSegments' own box test worked out from their ends,
// without its virtual box calls. Every lookup and every such store was checked
// against the old scan and the full call, side by side, over the geomcore and
// laymor tests and these inputs: the same slots, counts and records. Intersection
// of the 10,000-vertex rings 35.46 M instructions (from 35.73 M; 1.29 times GEOS's
// 27.42 M), union 35.48 M (from 35.75 M; 1.41 times 25.1 M), punch 35.83 M (from
// 36.13 M); at 1,000 vertices 8.85 M and 8.87 M (from 8.94 M and 8.96 M). I1
// misses 274.8 k (from 270.9 k: code moved), D1 misses 390.4 k reads and 228.2 k
// writes (390.8 k, 228.1 k), conditional mispredicts 203.3 k (203.6 k). Wall clock
// pinned with taskset -c 2,3 at a load of 3 to 10, this build and the round's start
// in turn, six rounds of three repetitions, medians of the 18: vs_geos of the
// intersection 1.23 (from 1.30), the union 1.31 (1.39), the punch 1.23 (1.30), at
// 1,000 vertices 0.65 and 0.65 (0.66 and 0.66), the outlines 0.32 (0.34); more
// than the instructions account for, so mostly the machine's load moving between
// the two. Laying the general path's functions out in one section beside the hot
// steps took the I1 misses only from 276.7 k to 274.3 k and was left out. The
// passes refuse the same vertices as before.
//
// Records, eighth round (2026-12-20; callgrind of the operation alone with its
// result's release, the 7 steady runs divided by 7, a 1 MB second level simulated
// with --LL=1048576,16,64; the same results): an edge's far-test record is made as
// the edge is loaded, its ends just read for its direction, in its place in the table
// and with the check for NaNs and infinities taken from the spans it works out anyway,
// instead of in a pass of the sweep over every edge once the loading has evicted
// them (the sweep still makes them itself unless there is one for every edge, all of
// numbers); the contour vertices that lead the vertex list are counted as they are
// loaded, not by a pass over every vertex record as the walk starts; a loop along an
// edge the other way takes the line's reversed copy in place; an edge's loop ends are
// cleared by one copy of a constant pair; the segment store counts its lines per
// block. Intersection of the 10,000-vertex rings 33.58 M instructions (from 34.31 M;
// GEOS 27.42 M, so 1.22 times, from 1.25), union 33.60 M (from 34.33 M; 1.34 times
// GEOS's 25.08 M, from 1.37), punch 33.99 M (from 34.65 M; 1.22 times 27.85 M); at
// 1,000 vertices 8.58 M (from 8.66 M). Second-level misses of the ring intersection
// 184 k reads and 139 k writes a run (from 220 k and 150 k; GEOS 28 k and 37 k),
// D1 misses 284 k reads and 198 k writes (from 323 k and 211 k), conditional
// mispredicts 195 k (194 k). Steps: the far-test records 34.00 M and 193 k/140 k
// misses, the leading vertices 33.83 M and 184 k reads, the record in place 33.73 M,
// the reversed copy 33.61 M, the loop ends and the store's count 33.58 M; I1 misses
// 268 k (from 274 k). Wall clock (taskset -c 4,5, load 3 to 5, this build and the
// round's start in turn, medians of the run medians of three repetitions: fourteen
// rounds for the 10,000-vertex rings, six for the others): vs_geos of the
// intersection 1.44 (1.53), the union 1.41 (1.37), the punch 1.28 (1.26), at 1,000
// vertices 0.62 and 0.63 (0.64 and 0.63), within the machine's noise: single runs
// moved between 1.18 and 1.72. Tried and left out: keeping the operation's
// large blocks (store, pools, result block) for the thread's next operation, since
// the heap hands its freed top back to the system and the next run's first writes
// fault in fresh zeroed pages (about an eighth of the operation's wall-clock
// samples in the kernel): the kernel's share fell to a twentieth but vs_geos did not
// improve (1.38 with the blocks kept against 1.29 without, in one alternated trial),
// nor with the heap's trimming turned off altogether (1.29 against 1.30), so those
// faults are not what holds the ratio up; reading the pieces' edge data once before
// the loop-carrying steps of a contour vertex (30 k instructions fewer, 5 k more
// mispredicts).
//
// The walk, eighth round (2026-12-20; callgrind of the operation alone with the
// release of its result, the 7 steady runs divided by 7; side-by-side traces of
// every group's status keys, apart pairs, intersection cache and handler call over
// the whole geomcore test set and these inputs, identical to the round's start at
// each step): the lone pass also takes a starting line steep in the event, making
// the status search's crossing tests in Compare's order on a copy of the
// intersection cache's pairs, which the cache takes once none crosses (376 more
// vertices of the ring intersection; 34.31 M to 34.04 M); a search whose path holds
// keys steep in the event, each key asked as the search asks it (34.04 M to 33.97 M
// with 143 more); a vertex where both edges end, steep ones too (105 more, 33.85 M);
// and a steep line's search that meets a crossing leaves what it tested in the
// cache where the general path finds it, so the crossing is intersected once
// (33.73 M). Intersection of the 10,000-vertex rings 33.73 M instructions (from
// 34.31 M; 1.23 times GEOS's 27.5 M, from 1.25), union 33.75 M (from 34.33 M; 1.34
// times 25.1 M, from 1.37), punch 34.03 M (from 34.65 M); at 1,000 vertices 8.65 M
// and 8.67 M (from 8.66 M and 8.68 M). The general path now takes 710 lone vertices
// of the ring intersection (from 1,334): 172 crossing vertices, 172 where both
// edges start (or one ends in the group box), 225 whose neighbour the starting line
// comes near without the ends of either lying clear of the other (the crossing test
// must decide), 116 steep lines whose search meets a crossing and 25 others. Per run
// I1 misses 281.6 k (from 274.0 k), D1 misses 322.5 k reads and 210.6 k writes
// (322.8 k, 211.0 k), conditional mispredicts 206.9 k (from 194.1 k: the new
// passes' tests). Wall clock pinned with taskset -c 2,3 at a load of 3 to 4, this
// build and the round's start in turn, medians of 15: vs_geos of the intersection
// 1.33 (1.32), the union 1.39 (1.38), the punch 1.32 (1.30), at 1,000 vertices 0.64
// and 0.66 (0.68 and 0.68), the outlines 0.28 (0.29); single runs spread from 1.14
// to 1.46, more than the 1.7 per cent the instructions moved. Left out after a
// trial: a pass of the vertices where both edges start (the general path's three
// status searches answered by the far test, then its own pairing and report) took
// 62 of the 172 at about 7,800 instructions each against 8,700, 0.05 M in all; 104
// of the others have an edge steep in the event, as a run of a contour turning
// back in x has there.
//
// Wall clock against instructions (2026-12-20, the ninth round; perf record -e cpu-clock
// at 10 kHz, taskset -c 4,5, our intersection of the 10,000-vertex rings and GEOS's each
// run alone for 6 s, set beside callgrind's instruction shares of the operation; the
// share of the samples / the share of the instructions). Ours: PassLoneVertex 19.1/19.2,
// SweepStatus::PassApart 6.5/10.5, the walk's Run 6.8/10.1, UnionSweep::ProcessCluster
// 7.2/9.1, BooleanSweep::LoadInput 5.1/6.9, AdvanceSorted 6.4/4.3, ContourBuilder::Run
// 5.5/4.0, GatherEvent 4.7/4.6, LoopArea 3.3/0.86, CollectResultShapes 2.4/0.86,
// AnyMissing 1.5/0.42, malloc and free 2.1/1.2, VectorLength 0.41/0.08, memset 0.5/1.4,
// the kernel 0.7. GEOS: MonotoneChain::overlaps 14.1/18.2, computeOverlaps 7.2/14.6,
// CoordinateArraySequence::getAt 7.8/7.6, ChainBuilder::filter_ro 3.8/6.4,
// orientationIndex 2.7/2.8, malloc 1.6/1.1, and the kernel 14.5 (page faults:
// exc_page_fault, clear_page, unmap_page_range). So well above their instructions run
// the reads of records long evicted: the loops' area (3.9 times its share), the
// result's records (2.8), the check of the input's queues (3.6), the sorted vertex
// records in AdvanceSorted (1.5) and the loading of the input's records (1.4); GEOS's
// chain overlaps, on contiguous coordinates, run at up to twice their share's rate, and
// its user time is only 85% of its wall. The union of the rings gives ours the same
// shares (LoopArea 3.3/0.87, CollectResultShapes 2.9/0.87) but, in that run, 14.5% of
// the samples in the kernel: the heap's top is handed back after an operation (strace:
// about 8 brk calls a run, ours and GEOS's alike) and the next one faults its pages in
// again, as the eighth round found; with GLIBC_TUNABLES' trim and mmap thresholds at
// 1e9 the kernel's share fell to 0.6%, and in two sets of four alternated rounds vs_geos
// of the intersection was 1.25 and 1.25 against 1.57 and 1.34, of the union 1.39 and
// 1.36 against 1.46 and 1.40, but the trim threshold alone gave none (1.44 against
// 1.18, three rounds): the lead is there, the gain not yet shown. Tried and left out
// (33.58 M instructions a run at the start): asking the cache for the loop piece
// pool's nodes in pool order before the area check and the result's reading (33.63 M;
// LoopArea's and CollectResultShapes' samples per thousand of PassLoneVertex 145-163
// and 123-138 against 153-157 and 106-117; vs_geos 1.25 and 1.34 against 1.23 and 1.30,
// four alternated rounds); the null check of the input's queues fetching their blocks
// 16 lines ahead (33.68 M; vs_geos 1.24 and 1.33 against 1.15 and 1.26, five rounds);
// a loop's pieces noted in one pass and summed in a second with their points fetched
// ahead (LoopArea's samples up). Single runs of one build moved between 1.13 and 1.69.
//
// The sorted records (2026-12-20, the tenth round; callgrind of the operation alone with
// its result's release, the 7 steady runs divided by 7, --LL=1048576,16,64; perf record
// -e cpu-clock at 10 kHz, taskset -c 2,3, this build and the round's start in turn).
// perf annotate put most of AdvanceSorted's samples behind two loads: the edge list's
// entries of the vertex six ahead, read to fetch the edges they point to but never
// fetched themselves (about 45% of its samples), and the record six ahead (13%). The
// walk now fetches those entries with the far-test and record tables at nine ahead,
// the edges at six, their ends at three. Intersection of the 10,000-vertex rings
// 33.17 M instructions (from 32.99 M: 9 more a vertex), misses unchanged (184 k
// second-level reads and 139 k writes, 285 k and 198 k D1), conditional mispredicts
// 196 k (192 k). AdvanceSorted's samples per thousand of PassLoneVertex's, eight
// alternated runs: median 253 (224-311) against 383 (265-444); GatherEvent 240
// against 228, the walk's Run 362 against 389. Wall clock, eight alternated rounds of
// three repetitions, load 5 to 8: vs_geos of the intersection 1.25 (1.15-1.42) against
// 1.36 (1.22-1.46), the union 1.38 (1.24-1.56) against 1.40 (1.24-1.57), within the
// noise. The same results: nothing fetched decides anything. Tried and left out: the
// sort handing the walk a copy of each record and its point in sweep order (48 bytes
// a vertex): 33.19 M instructions, second-level misses up to 207 k reads and 153 k
// writes (the copy's writes evict what the walk reads next), the walk's Run (which
// holds the sort) at 597 per thousand of PassLoneVertex against 346; fetching each
// stage four vertices apart instead of three (237-266 against 224-250).
//
// The loops read once (2026-12-20, the tenth round): the loops' area check notes every
// loop's segments, in the loop's order, in one flat array as it walks the pieces, and
// the result's reading takes them from there instead of walking the pieces' nodes a
// second time (a loop whose size changed since is read from its list); the array's
// room is kept for the thread's next operation. Callgrind of the ring intersection
// (ShapeAnd and the release toggled, 8 runs divided by 8, 1 MB second level): 36.18 M
// instructions a run against 36.21 M; D1 read misses 308 k (from 320 k), second-level
// misses 216 k reads and 140 k writes (216 k, 139 k); LoopArea 284 k instructions and
// 21.6 k D1 read misses (330 k, 25.7 k), CollectResultShapes 368 k and 14.4 k (353 k,
// 22.7 k), its 14 k second-level read misses unchanged: the nodes were still in the
// second level, the segments and points they lead to are what the walk evicted. Perf
// cpu-clock samples per thousand of PassLoneVertex's (taskset -c 4,5, load 6 to 10,
// this build and the round's start in turn, 4 s or 6 s a run): with the array fresh
// each operation LoopArea rose (medians of six rounds 246 against 192; the result
// 123 against 146), so the room is kept; then in four rounds of the intersection
// LoopArea 147, 247, 273, 274 against 151, 243, 259, 345 and CollectResultShapes 90,
// 122, 148, 136 against 127, 195, 197, 244, in three of the union 143, 189, 201
// against 195, 140, 194 and 89, 104, 120 against 167, 123, 173; vs_geos of those runs
// 1.20, 1.35, 1.52, 1.23 against 1.41, 1.72, 1.62, 1.62 and 1.42, 1.25, 1.50 against
// 1.45, 1.51, 1.61, inside the machine's noise.
//
// Code layout and the input's records (2026-12-20, the eleventh round; callgrind of the
// operation alone with its result's release, the 7 steady runs divided by 7,
// --LL=1048576,16,64; perf record -e cpu-clock at 10 kHz, taskset -c 4,5, this build and
// the round's start in turn, at a load of 6 to 14). What the simulated instruction-cache
// misses cost: callgrind's instructions and misses per function set beside perf's samples
// of the same build, the functions grouped by misses per instruction. Those at 0.03 or
// more (the general path's steps, 174 k of the 290 k misses a run) took 8.9% of the
// instructions and 9.2% and 9.4% of the samples in two runs, those under 0.002 45.0% and
// 44.6% and 44.0%, those between 0.01 and 0.03 9.9% and 12.2-12.4% (malloc among them):
// on this machine the misses cost next to no wall time, where the reads of records long
// evicted do (LoopArea 6.2-6.4% of the samples for 0.8% of the instructions,
// ContourBuilder::Run 6.6-7.3 for 2.2, CollectResultShapes 2.8-3.0 for 0.8). The loading's
// plain run of lines now fetches each input record eight records before it reads it (the
// last eight without), and the walk's general path (ProcessGroup, ProcessLoneVertex,
// UnionSweep::ProcessGeneralCluster) is marked cold. Intersection of the 10,000-vertex
// rings 33.44 M instructions (from 33.33 M: the fetches 0.15 M, the cold path 0.05 M
// fewer), union 33.46 M (33.36 M); I1 misses 278.1 k and 278.5 k (289.7 k and 290.2 k),
// conditional mispredicts 205.5 k (198.5 k; the layout moves them), D1 and second-level
// misses unchanged. ContourBuilder::Run's samples per thousand of PassLoneVertex's 225-249
// against 306-318, three rounds. Wall clock, eight rounds of three repetitions, medians:
// vs_geos of the intersection 1.21 (1.15-1.37) against 1.22 (1.11-1.35), of the union 1.21
// (1.10-1.28) against 1.24 (1.15-1.33), within the noise. Tried and left out: sixteen
// more of the general path's steps and ConnectAtVertex cold (I1 misses 272.5 k against
// 287.1 k, but 0.1 M more instructions, code made for size); the result's segments and
// their ends fetched ahead as its records are written (0.15 M more instructions,
// CollectResultShapes' samples 114-125 against 118-134); the store's line eight places on
// fetched as the edges are loaded (LoadInput's samples unchanged). What is left: the
// kernel, 8.8% of the samples, in page faults and the heap's growth, 3.7% of all of them
// writing the result's block of 800 KB, fresh pages each run; LoopArea's chase of the
// loop's nodes, which lie within 2 KB of the one before 97% of the time but in runs of
// 20 to 35 one way and then the other, so that no fetch by address runs ahead of them;
// and the general path's allocations, most of them the crossing schedule's map of point
// lists (about 390 a run, 31.8 k of the 50.7 k misses under malloc).
//
// The walk's sort and calls (2026-12-20, the eleventh round; callgrind of the operation
// alone with its result's release, the 7 steady runs divided by 7, --LL=1048576,16,64;
// the same results, nothing that decides anything changed): the sort's key buffers and
// record table are allocated for overwrite and the sorted lists grow unset (about 1 MB
// of zeroing a walk of the two rings gone), its digit counts and scatter are unrolled,
// each key is made as its record is taken, with one mask for its bits, and a run of
// keys alike is found by one check a key; the common one-vertex event is taken inline
// in Run, and the lone pass and PassApart are inlined there (each call saved six
// registers for every vertex), PassApart asking for a hole before calling CloseHole.
// Intersection of the 10,000-vertex rings 30.38 M instructions (from 33.33 M; 1.11
// times GEOS's 27.48 M, from 1.21; steps 32.74 M, 32.08 M, 31.59 M, 31.18 M, 30.63 M,
// 30.50 M, 30.42 M), union 30.40 M (from 33.36 M; 1.21 times 25.1 M, from 1.33),
// punch 30.90 M (from 33.86 M); at 1,000 vertices 8.33 M (from 8.61 M); the union of
// the outlines 382.3 M (from 404.1 M). Per run of the ring intersection: I1 misses
// 280.9 k (289.7 k), D1 misses 239.9 k reads and 173.0 k writes (242.5 k, 189.1 k),
// second-level misses 180.8 k reads and 128.2 k writes (182.6 k, 140.1 k), conditional
// mispredicts 195.8 k (198.5 k). Wall clock, taskset -c 2,3, this build and the round's
// start in turn, three repetitions a run, medians: at a load of 4 to 5, ten rounds,
// vs_geos of the intersection 1.44 (1.47), the union 1.13 (1.17), the punch 1.06
// (1.12); at a load of 5 to 14, fourteen rounds of the build two steps short, 1.50
// (1.53), 1.18 (1.28), 1.13 (1.19); single runs spread from 1.14 to 1.84. Tried and
// left out: AdvanceSorted's tables read into locals once (the same instructions: the
// registers it then saves cost what the reloads did); the kept apart pairs compared as
// one 8-byte number, made from a copy or from the ids (0.18 M and 0.21 M more);
// ConsumeGroup inlined in Run too (0.8 M more: GCC then inlined less elsewhere in Run).
//
// The walk's checks (2026-12-20, the eleventh round, second part; callgrind of the
// operation alone with its result's release, the 7 steady runs divided by 7,
// --LL=1048576,16,64; the same results, nothing that decides anything changed): the
// lone pass calls PassApart past its first checks (frame and edge list set, one
// far-test record per edge, both ids among them), all of which it has shown before
// the call; it no longer asks for one far-test record per edge, which Run makes sure
// of before the first event (neither the edges nor the records change through the
// walk); the lone event takes AdvanceSorted's step inline. Intersection of the
// 10,000-vertex rings 29.56 M instructions (from 30.28 M; 1.08 times GEOS's 27.48 M,
// from 1.10; steps 29.90 M, 29.78 M), union 29.58 M (from 30.30 M; 1.18 times 25.1 M,
// from 1.21; steps 29.92 M, 29.80 M), punch 30.08 M (from 30.80 M); at 1,000
// vertices 8.27 M (from 8.33 M); the union of the outlines 376.3 M (from 381.4 M).
// Per run of the ring intersection: I1 misses 274.4 k (279.8 k), D1 misses 239.6 k
// reads and 173.0 k writes (240.1 k, 173.2 k), second-level misses 180.8 k reads and
// 128.2 k writes (the same), conditional mispredicts 199.8 k (195.9 k). Wall clock,
// taskset -c 2,3, this build and the round's start in turn, twenty rounds of three
// repetitions at a load of 3.2 to 8.7, medians: vs_geos of the intersection 1.15
// (1.15), the union 1.22 (1.22), the punch 1.14 (1.13); each round's ratio to the
// start's, median 0.99, 1.00 and 0.99, spread 0.92 to 1.12: the 2.4 % fewer
// instructions do not show above the machine's swings. Tried and left out:
// AdvanceSorted's last stage bounded by the fetch limit instead of the edge list's
// size (0.06 M more, out of line and inline alike).
//
// The handler's entry and the input's check (2026-12-20, the eleventh round: the
// handler; callgrind of ShapeAnd, ShapeOr or ShapePunch alone, without the result's
// release (about 0.19 M more with it), all 8 runs divided by 8, --LL=1048576,16,64;
// the same results): the lone pass hands its vertex to the handler through an entry
// of three arguments (PassThrough: the vertex, the ending and the starting edge) in
// place of ProcessCluster's ten, which the union's classes answer with the contour
// vertex's steps, the rest going on to ProcessCluster as before; and a shape the
// shape functions have checked for missing records is loaded without the contour
// builder reading every segment pointer again for the same check. Intersection of the
// 10,000-vertex rings 29.28 M instructions (from 30.09 M; steps 29.42 M, 29.28 M),
// union 29.30 M (from 30.11 M), punch 29.68 M (from 30.49 M), at 1,000 vertices
// 8.24 M (from 8.30 M). Per run of the ring intersection: D1 read misses 235.4 k (from
// 238.4 k), second-level read misses 180.3 k (180.9 k), conditional mispredicts 206.8 k
// (195.7 k; the layout moves them, the entry's own branches fell), I1 misses 280.9 k
// (279.8 k). The handler's share of the passed vertices: 1.24 M in the entry against
// 1.72 M in ProcessCluster, and 0.29 M fewer in the walk's set-up of the call. Wall
// clock, taskset -c 4,5, this build and the round's start in turn, three repetitions a
// run, medians: at a load of 6 to 12, five rounds, vs_geos of the intersection 1.10
// (1.15), the union 1.17 (1.23), the punch 1.10 (1.13); the entry alone (the input
// still checked twice), seven rounds at a load of about 5 to 9, 1.07 (1.15), 1.13
// (1.18), 1.06 (1.08); single runs spread from 0.95 to 1.31. Tried and left out: the
// entry answering the common contour vertex (no loop along the ending edge) without
// saving a register and calling out for the rest (29.41 M: half the passed vertices of
// the ring intersection carry a loop, 76.7 k of 153.8 k over the 8 runs, and paid the
// second call); the loop over the two sides of a loop-carrying vertex unrolled (29.01 M,
// 0.26 M fewer, but I1 misses 289 k against 281 k and, in eight alternated rounds,
// vs_geos 1.19 and 1.28 against 1.13 and 1.22 for the intersection and the union).
//
// The general group path (2026-12-20, twelfth round: the general group path; callgrind
// of ShapeAnd, ShapeOr or ShapePunch alone, without the result's release, all 8 runs
// divided by 8, --LL=1048576,16,64; side-by-side traces of every event's status keys,
// apart pairs, intersection cache (pairs, counts and records) and handler arguments over
// the geomcore test set and these inputs, identical to the round's start at each step):
// the crossings' states per edge pair and the points placed per pair are open-addressed
// tables instead of tree maps (two or three allocations a crossing gone: the general
// path allocates nothing in these runs); the crossing queue's front is compared with the
// cursor and the next sorted vertex on their points at hand, not through the deque; the
// crossing test keeps its records and its descriptions of loose edges in the object (it
// cleared 632 bytes of stack a call), clears the records only before intersecting a pair
// the cache lacks and stores that pair without a second search; the neighbours' slopes
// are worked out when the overlap test or the near-vertex check first reads them, so a
// pair meeting only at a shared end never asks for them, and only the neighbours a pair
// names are described; the far test lists a one-record group's edges in place.
// Intersection of the 10,000-vertex rings 28.55 M instructions -> 27.89 M (steps
// 28.15 M, 28.08 M, 27.98 M, 27.95 M, 27.89 M; 1.01 times GEOS's 27.48 M, from 1.04),
// union 28.58 M -> 27.91 M (1.11 times GEOS's 25.13 M, from 1.14), punch 28.96 M ->
// 28.26 M; at 1,000 vertices 8.18 M -> 7.55 M and 8.20 M -> 7.57 M; the union of the
// outlines 367.8 M -> 345.8 M. The general path (ProcessLoneVertex and ProcessGroup
// inclusive: 710 lone vertices and 66 groups of several vertices a run of the ring
// intersection) 5.19 M -> 4.75 M, the events gathered while a crossing waits 0.12 M
// fewer. Per run: I1 misses 280.3 k -> 258.1 k, D1 read misses 235.1 k -> 230.4 k,
// second-level misses unchanged (180 k reads, 128 k writes), conditional mispredicts
// 192.1 k -> 186.3 k. Wall clock, taskset -c 4,5 at a load of 9 to 17, this build and
// the round's start in turn, medians of three repetitions a run: fourteen rounds, vs_geos
// of the intersection 1.14 (1.19), the union 1.18 (1.23), the punch 1.10 (1.11), each
// round's ratio to the start's median 0.95, 0.95 and 1.00 (the intersection's 0.84 to
// 0.99); six rounds at 1,000 vertices, 0.55 (0.62) and 0.55 (0.64), the outlines 0.24
// (0.27). Where the union goes: ours spends what the intersection does, function by
// function (none differs by 0.03 M a run); GEOS's intersection is 2.34 M above its union
// in the clipping envelope its overlay works out for an intersection alone
// (RobustClipEnvelopeComputer), its noding and result building the same for both, so
// the union's goal asks that much more of the walk both share. Tried and left out:
// NextQueued handing GatherEvent the record of the vertex it names (9 k fewer a run);
// the re-insertion of a group's first starting edge (both edges of a crossing or of a
// vertex where both start go in one after the other, the first then searched for again)
// answered from its first search: that search's comparisons store in the intersection
// cache, so skipping them changes what the traces show.
//
// The handler, input and result (2026-12-20, twelfth round: the handler, input and
// result; callgrind of ShapeAnd, ShapeOr or ShapePunch alone without the result's
// release, all 8 runs divided by 8, --LL=1048576,16,64; perf record -e cpu-clock at
// 10 kHz, taskset -c 6,7, this build and the round's start in turn; the same results).
// Why the result's block of 800 KB meets fresh pages every run: it is the operation's
// last large allocation and lies at the heap's top, so its release merges the blocks
// freed below it into a top larger than glibc's trim threshold (twice the largest
// mapped block freed so far, about 1.6 MB once the first run's 811 KB block was
// unmapped), and the heap is handed back to there after every run: strace shows three
// growths and one trim a run, 1.8 MB, the far-edge table's and the result's pages among
// them. Letting go of the loop ends before the result's reading left that as it was.
// Kept: the loops' area check fetches the pool's lines 3 KB either side of each node it
// reaches (a loop's next node lies within 2 KB of the one before 97 % of the time, as
// often before it as after); the contour loading's plain run fetches its records 32
// ahead (from 8), those no run before has fetched at once as a run starts; the input
// check fetches the queue's pointers 64 on as it checks each eight; a passed contour
// vertex takes its edges' loop ends without EnsureEnds, StartWalk having sized them.
// Intersection of the 10,000-vertex rings 28.47 M instructions (from 28.55 M), union
// 28.49 M (28.57 M), punch 28.87 M (28.96 M). Shares of the ring intersection's samples,
// three rounds each: LoopArea 4.4, 3.5 and 3.5 % against 6.1, 6.1 and 4.4 %,
// ContourBuilder::Run 3.5, 3.5 and 3.2 % against 4.3, 4.7 and 4.5 %, AnyMissing 0.84,
// 0.85 and 0.75 % against 1.21, 1.18 and 1.48 %, the rest growing in proportion. Wall
// clock, eight alternated rounds of three repetitions at a load of 6 to 12: vs_geos of
// the intersection 1.22 (1.01-1.45) against 1.16 (1.00-1.39), the union 1.13 (0.98-1.28)
// against 1.16 (1.00-1.45), the punch 1.07 (0.82-1.48) against 1.08 (0.93-1.30); each
// round's ratio to the start's, median 1.04, 1.01 and 1.00: the three per cent the
// samples show do not stand out of the machine's swings. Tried and left out: noting a
// line piece's ends beside its segment for the result's reading (CollectResultShapes
// 1.0 % of the samples against 2.4 %, its last-level read misses 109.8 k to
// 60.3 k over the 8 runs, but the notes of 48 bytes, 487 KB, are mapped apart from the
// heap where those of 8 lay in it, the heap's top is handed back deeper and each run
// faults more in: 2.4 MB of growth a run against 1.8 MB, 227 page faults an operation
// against 189); the two sides of a loop-carrying vertex written out, so that the ending
// edge's loop ends stay in registers instead of a copy on the stack (0.05 M fewer
// instructions, PassThrough 4.2-4.4 % of the samples against 5.5-6.1 %, but the walk's
// Run up by about as much); the ends of the area's segments fetched half way between a
// piece's node and its term, its term added eight pieces behind the chase (LoopArea's
// samples unchanged); the store's segments fetched 32 ahead as the edges are loaded
// (LoadInput's samples unchanged, as with 8). The union's handler takes the same steps
// as the intersection's (28.49 M against 28.47 M): nothing found that only it does.
//
// The crowded lone vertices (2026-12-20, twelfth round: the lone pass; callgrind of the
// operation alone with its result's release, the 7 steady runs divided by 7,
// --LL=1048576,16,64; side-by-side traces of every group's status keys, apart pairs,
// crossings, intersection cache and handler call over the geomcore tests, these inputs
// and 9,000 seeded random operations, identical to the round's start): a contour
// vertex where both edges start makes the general group's steps with the same calls
// but for what such a record never holds (PassStartingPair), the second edge taking
// the first's open place as the lone pass shows it (PassApart, or SearchForSteepLine
// for a steep line), the first put back beside it with only its comparison with the
// second asked where the far test answers every other key on its path
// (SweepStatus::InsertBeside), a steep first edge's two searches made on a copy of the
// cache's pairs as SearchForSteepLine makes them, and the two edges' own crossing test
// answered from their shared end; a starting line that one near neighbour's line
// crosses once, away from the vertex and right of the window, is passed with the
// crossing stored as the first test stores it and the tests made in full, which
// schedule it (PassCrossedNeighbour). Intersection of the 10,000-vertex rings
// 28.14 M instructions (from 28.75 M; 1.02 times GEOS's 27.48 M, from 1.05; steps
// 28.62 M, 28.51 M, 28.48 M, 28.38 M, 28.27 M, 28.14 M), union 28.17 M (from 28.77 M;
// 1.12 times 25.1 M, from 1.15), punch 28.33 M (ShapePunch alone over all 8 runs, from
// 28.96 M); at 1,000 vertices 7.71 M (from 8.21 M); the union of the outlines 358.7 M
// (from 369.8 M). A vertex where both edges start (172 a run) about 6,270 instructions
// (from 9,470); a starting line crossing a near neighbour (220 a run) about 4,800 in
// the pass against 5,690 on the general path. Per run of the ring intersection: I1
// misses 263.8 k (280.3 k), conditional mispredicts 193.9 k (192.0 k), D1 misses the
// same (235 k reads, 173 k writes). Still refused per run: the 172 crossing vertices,
// about 116 steep lines whose search meets a crossing, about 30 near neighbours the
// line meets at the vertex, within the window or twice, and a few others. Wall clock,
// taskset -c 2,3, this build and the round's start in turn, eight rounds of three
// repetitions at a load of 2.6 to 3.6, medians: vs_geos of the intersection 1.09
// (1.14), the union 1.15 (1.16), the punch 1.05 (1.11); each round's ratio to the
// start's, median 0.93, 0.96 and 0.96, spread 0.75 to 1.12. Tried and left out: the
// crossed neighbour's pass going on through the lone pass's own steps with its slope
// worked out there (27.99 M against 27.95 M for ShapeAnd alone: the status step
// inlined in Run took 0.05 M more a run, and more with the call's six arguments);
// InsertAndTest's handling of a crossing found by the steep first edge's tests in the
// pass (no input reached it; the pass now asks that both neighbours are clear first).
//
// The large working blocks kept (2026-12-20, twelfth round, later: the large blocks kept
// between operations; the same results). Each operation on the 10,000-vertex rings made
// about 7 MB of large allocations (the far-edge table, the sort's arrays, the sorted
// lists, the loop ends, the edge records, the node pools' and the segment store's
// blocks) and freed them with its result, so the heap's top passed glibc's trim
// threshold and was handed back after every run: several growths and a trim a run. Now
// those blocks come from ScratchBlocks, a per-thread store of freed blocks of 8 KB and
// more (at most 192 blocks and 16 MB a thread, reused by size class, a block in use
// out of the store so nested operations never share one). Only the result's block and
// the edge list are still taken from the heap each run (its top still moves by about
// 1.6 MB). Page faults per operation (perf stat, the difference of a long and a short
// run over the difference of their iterations): intersection 55 -> 36, union 41 -> 32,
// punch 115 -> 10. Instructions (callgrind of ShapeAnd, ShapeOr or ShapePunch alone,
// without the result's release, all 8 runs divided by 8): 27.27 M -> 27.15 M, 27.29 M
// -> 27.18 M and 27.62 M -> 27.51 M (malloc's and free's own work), indirect
// mispredicts a run 2.4 k -> 1.2 k. Wall clock, taskset -c 2,3, this build and the
// round's start in turn, eight rounds of three repetitions at a load of 5 to 7 (a full
// build running beside): vs_geos of the intersection 0.99 (0.96-1.02) against 1.02
// (0.96-1.18), the union 1.055 against 1.065, the punch 0.98 against 1.00; each
// round's time against the start's, median 0.98, 1.00 and 0.99. At 1,000 vertices (six
// rounds) 0.544 against 0.548 and 0.542 against 0.553, the outlines 0.213 against 0.217.
// A second set of eight rounds with nothing built beside but at a load of 12 to 20:
// 1.00 against 1.02, 1.09 against 1.05 and 1.00 against 0.97, round ratios 0.95, 1.02
// and 1.05 (spread 0.55 to 1.86): the few per cent stay within the machine's swings;
// the faults and instructions are the firm figures.
//
// 2026-12-20, thirteenth round: the booleans' input (callgrind of the operation alone with
// its result's release, the 7 steady runs divided by 7, --LL=1048576,16,64; the same
// results: the sort's order is the whole x, y and id as before, nothing else decides
// anything). The radix sort's key is one 8-byte number, the top 33 bits of x above the id,
// so that each pass moves half the bytes, and the check for keys alike in those bits is
// made as the ids and records are written (the sort about 1.58 M -> 1.34 M); a contour the
// loading made of its store's lines says so (GeomContour::storeLines) and the sweep's input
// takes its segments without the class check, a typeid comparison each; a loaded vertex's
// ending edge is carried from the one before (LoadInput 2.45 M -> 2.23 M); the input check
// reads each queue in pieces of 64 records copied out and searched in place (AnyMissing
// 0.23 M -> 0.12 M); the segment store appends by a pointer to its next slot
// (ContourBuilder::Run 1.48 M -> 1.42 M). Union of the 10,000-vertex rings 27.36 M -> 26.71
// M instructions (steps 27.13 M, 26.95 M, 26.84 M, 26.80 M, 26.71 M; 1.06 times GEOS's 25.1
// M, from 1.09), intersection 27.32 M -> 26.68 M (0.97 times GEOS's 27.48 M), punch 27.80 M
// -> 27.18 M; at 1,000 vertices the union 7.13 M -> 7.08 M. Per run of the union: D1 misses
// 230.3 k -> 215.1 k reads and 173.2 k -> 164.4 k writes, conditional mispredicts 175.7 k
// -> 172.2 k, indirect ones 2.4 k -> 0.4 k. Wall clock, taskset -c 4,5 at a load of 2.4 to
// 4.2, this build and the round's start in turn, eight rounds of three repetitions, medians
// of the run medians: vs_geos of the union 1.043 (0.93-1.08) against 1.072 (1.00-1.11), the
// intersection 1.015 (0.92-1.04) against 1.039 (0.95-1.10), the punch 0.944 (0.84-1.02)
// against 0.960 (0.89-1.10); eight more rounds at a load of 6.1 to 8.1, 1.093 against
// 1.148, 1.025 against 1.057 and 1.037 against 1.059, each round's ratio to the start's
// median 0.96, 0.97 and 0.97 (the union's 0.91 to 0.99). Tried and left out: the loading's
// plain run reading its records in pieces copied out and placing each piece's lines with
// one insertion (a deque's range insertion cost what the pushes did, about 8 instructions a
// pointer, and the copied pieces saved nothing once the loop's registers spilled: 1.42 M
// either way); LoadShapeRecords walking the segments in pieces copied out the same way
// (LoadInput 2.27 M -> 2.31 M); the loaded point's address taken from emplace_back (GCC
// then kept the call and the plain run's step out of line: 1.48 M -> 2.18 M; flattened,
// 1.52 M); the tag mode asked once before the loading, and the sort's next key carried in a
// register (the same instructions). What is left in the input: the far-test record made for
// each edge as it is loaded, about 36 instructions of LoadInput's 110 an edge (the record
// value-initialised before it is written: built in place instead, LoadInput 2.23 M -> 2.15
// M in a trial; and the check for non-numbers kept in a member of the frame), the four
// lists' appends (about 6 each), and the contours' loading at about 70 a segment (three
// queues' appends and the line's stores).
//
// 2026-12-20, thirteenth round: the handler and the result (callgrind of the operation
// alone with its result's release, the 7 steady runs divided by 7, --LL=1048576,16,64;
// the same results, nothing the walk decides changed). A passed vertex with no loop
// along its ending edge (half of the 22 k a run) is answered with no register saved:
// the loops carried on are laid in CarryLoops, reached by a jump with the ending
// edge's ends in two registers, disagreeing directions going to a cold call; an
// ending edge with both ends off is left as it is (ends only ever turn off whole);
// a loop along one side of the edge, the rule but where two kept regions of
// different labels meet, is laid without the loop over both sides; the loops lie in
// blocks of 64 (ResultLoops: a shift and a mask where the deque of 104-byte records
// divided); loop ends are filled and cleared by whole words. The loops' area check
// writes the result's records from the points it reads for the area, in a block the
// contour then adopts, so the collection no longer reads the segments again; the
// release reads its block's bounds once. Union of the 10,000-vertex rings 27.35 M ->
// 26.32 M (1.05 times GEOS's 25.1 M, from 1.09; steps 27.26 M, 27.06 M, 26.61 M,
// 26.54 M, 26.48 M, 26.41 M, 26.32 M), intersection 27.32 M -> 26.30 M (0.96 times
// 27.48 M), punch 27.80 M -> 26.79 M; at 1,000 vertices 7.13 M -> 6.97 M and 7.11 M
// -> 6.96 M; the union of the outlines 336.5 M -> 328.5 M. Per union: PassThrough
// 2.54 M -> 1.80 M inclusive (CarryLoops 1.26 M of it, about 115 a vertex that carries
// a loop), ProcessCluster 0.62 M -> 0.55 M, the area check and the collection 0.69 M
// -> 0.61 M, the release 0.19 M -> 0.13 M; per run D1 read misses 230.3 k -> 216.9 k,
// last-level read misses 179.8 k -> 165.8 k, I1 misses 245.3 k -> 234.8 k. Wall clock,
// taskset -c 6,7 at a load of 5 to 7, this build and the round's start in turn, eight
// rounds of three repetitions, medians: vs_geos of the union 1.11 (1.04-1.19) against
// 1.15 (1.03-1.18), the intersection 1.02 (0.87-1.08) against 1.06 (0.99-1.09), the
// punch 1.01 (0.94-1.05) against 1.06 (1.02-1.17); a second set of eight at a load of
// about 10, 1.11 (1.05-1.14) against 1.15 (1.11-1.20), 1.02 (0.97-1.06) against 1.09
// (1.04-1.14) and 1.01 (0.94-1.06) against 1.08 (1.05-1.13), each round's ratio to
// the start's median 0.96, 0.92 and 0.94. Tried and left out: the passed
// vertex calling out to the whole CarryThrough (27.41 M: a vertex with a loop made
// the entry's checks twice) or with ReconcileDirections' call still in the entry
// (27.51 M: the call kept the saves); Toggle's answers as short rows per region in
// place of the hash map (0.008 M fewer here, the outlines' union 4.0 M more: its
// regions meet many records); the loop ends' spare field before the ending edge's
// ends were left as they were (the stores merged, but GCC then saved a register in
// the entry). Not tried: the result's records from ScratchBlocks (page faults are
// already about none an operation: 18,876 and 18,879 over 155 and 610 iterations,
// perf stat). What is left in
// the handler: the area check's chase of the loop's nodes (5 to 6 % of the samples
// for 1.8 % of the instructions), the list's hook (a call into libstdc++) and the
// reversed copies of lines (about 40 instructions each) in CarryLoops, and the
// general groups' steps (ProcessGeneralCluster about 1,250 instructions a group).
//
// 2026-12-20, thirteenth round: the crossing vertices (callgrind of the operation alone
// with its result's release, the 7 steady runs divided by 7, --LL=1048576,16,64;
// side-by-side traces of every group's status keys, apart pairs, intersection cache
// (pairs, counts, records), crossings and handler arguments over the geomcore tests,
// these inputs and 4,000 seeded random ring pairs of 3 to 50 vertices (and, or, punch;
// most on a coarse grid), identical to the general steps'). The union of the
// 10,000-vertex rings meets 197 lone crossing vertices a run, each about 6,790
// instructions on the general path, 3,400 of them in InsertStartingEdges' three status
// searches: the first edge's, its removal and the second edge's, and the first's again.
// Now the first edge goes into the place the two left open where every key its search
// asks is a far-test candidate with no end in the window whose y range lies far from
// the line's on the side the search takes, so CompareFar answers each of them and
// nothing is stored (SweepStatus::InsertAtFarPath, 183 of the 197), and the rest as
// ReplaceFirstStartingEdge makes it for two starting edges (PassApart, then
// InsertBeside: 189 of 197); the crossing tests, pairing and handler are the general
// path's calls. Those three steps about 1,810 instructions a crossing (from 3,400),
// the general lone path (ProcessLoneVertex inclusive) 1.97 M -> 1.66 M a run. Union of
// the 10,000-vertex rings 27.35 M -> 27.03 M instructions (1.08 times GEOS's 25.1 M, from
// 1.09), intersection 27.32 M -> 27.01 M (0.98 times 27.48 M), punch 27.80 M -> 27.47 M,
// the union at 1,000 vertices 7.13 M -> 6.95 M; conditional mispredicts of the union
// 175.7 k -> 172.1 k a run, I1 misses 245.3 k -> 247.0 k. Wall clock, taskset -c 0,1,
// this build and the round's start in turn, eight rounds of three repetitions at a load
// of 5.6 to 7.2: vs_geos of the union 1.183 (1.10-1.24) against 1.188 (1.02-1.22), the
// intersection 1.097 against 1.109, the punch 1.091 against 1.111; each round's ratio to
// the start's, median 1.00, 0.97 and 0.99: the 1.2 per cent do not show above the
// machine's swings. Tried and left out: the first insertion through the lone vertex's
// open-place insertion (Insert with alone, whose InsertAtOpenPlace shows only the two
// neighbours of the open place far): in a crowded fixture the two crossing edges stood
// in the status away from where their search puts them, the search went elsewhere and
// its comparisons stored other pairs; taking both edges out together as PassEndingPair
// does (FindEndingPair, RemoveEndingPair) saved only 0.02 M a run. Still on the general
// path per crossing, about 3,900 instructions besides the handler's 1,330: the two
// comparisons of the pair at the vertex (left of it as InsertEnded orders the ending
// edges, right of it in InsertBeside, about 370 each), the removals by id (320), the
// pair's own crossing test in PairStartedEdges (310, a cache hit and its
// classification), EndGroup (340), the record and the group's set-up (400).
//
// 2026-12-20, thirteenth round: the lone pass and the short intersections (callgrind of
// the operation alone with its result's release, the 7 steady runs divided by 7,
// --LL=1048576,16,64; the same results: each short answer below was checked against the
// full call on every pair the geomcore tests and these inputs reach, about 1.5 M of
// them, and side-by-side traces of every event's vertices, status keys, apart pairs,
// intersection cache (pairs, counts and records), crossing list and queue over the
// geomcore tests and these inputs were identical with the new event and pair steps
// switched off). The intersection cache answers two lines of the line class whose boxes
// meet without IntersectSegments' four point classifications where each end lies more
// than twice the tolerance off the other's line (no crossing where both ends of one lie
// on one side of the other, else the crossing by IntersectLineLine's own operations), or
// where the two share exactly one end record and their far ends lie that far off (the
// shared end once; the vertex where both edges start asks this first): the ring union no
// longer calls IntersectSegments. A lone loaded vertex is taken without GatherEvent
// while a crossing waits more than the tolerance right of it; a status key no longer at
// its remembered place is looked for two and one places either side before the scan of
// every id (the two edges a turning vertex puts in or takes out below it shift it); the
// walk steps past a group without ConsumeGroup while no marker is set; the cache's pair
// search compares its ten slots unrolled. Union of the 10,000-vertex rings 27.35 M ->
// 26.25 M instructions (1.05 times GEOS's 25.1 M, from 1.09; steps 27.23 M, 27.11 M,
// 26.95 M, 26.74 M, 26.61 M, 26.39 M, 26.25 M), intersection 27.32 M -> 26.23 M (0.95
// times GEOS's 27.48 M), punch 27.80 M -> 26.69 M; at 1,000 vertices 7.11 M -> 6.29 M
// and 7.13 M -> 6.31 M; the union of the outlines 336.6 M -> 304.3 M. Per operation of
// the ring union: PassStartingPair 1.06 M -> 0.87 M, PassCrossedNeighbour 0.88 M ->
// 0.64 M, SearchForSteepLine 0.72 M -> 0.56 M, GatherEvent with NextQueued 0.48 M ->
// 0.06 M (the check of the waiting crossing another 0.06 M), IntersectSegments 0.58 M ->
// 0, the status's look-ups of stale places 0.19 M -> 0.07 M. Per run: I1 misses 245.3 k
// -> 219.5 k, conditional mispredicts 175.7 k -> 166.9 k, D1 and second-level misses
// unchanged.
// Wall clock, taskset -c 2,3, this build and the round's start in turn, eight rounds of
// three repetitions at a load of 7 to 14, medians: vs_geos of the intersection 1.03
// (0.96-1.17) against 1.06 (0.95-1.12), the union 1.09 (0.89-1.21) against 1.13
// (1.02-1.20), the punch 1.03 against 1.05, each round's ratio to the start's median
// 0.97, 1.00 and 0.98; at 1,000 vertices 0.50 against 0.55 and 0.50 against 0.56 (round
// ratios 0.90 and 0.91), the outlines 0.216 against 0.230 (0.93). Tried and left out:
// the status's nearby places tried in a loop over the offsets (0.07 M fewer against
// 0.12 M written out); the pair search over a fixed count without the unrolling (7 k
// fewer). What is left of the union's 1.15 M above GEOS: the 116 steep lines a run whose
// search meets a crossing (the general path, about 5,400 instructions each: the
// comparator's order of a crossing pair to be shown), the handler of the vertices where
// both edges start or both end (about 395 a run through ProcessCluster and the general
// cluster, about 670 each: a short entry needs the union's classes), the crossed
// neighbour's full crossing tests (ClassifyCrossings twice, about 1,380 a vertex), and
// the passed vertex's own steps in Run (about 600 instructions a vertex with the status
// step, spread thin: the four lists set for the handler, the apart pairs, the frame).

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geomcore/boolean/ShapeFunctions.h"
#include "geomcore/boolean/PureBoolean.h"
#include "geomcore/kernel/ContourLoading.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Ring = std::vector<InterfacePoint>;

// A piece outline of about 50 x 40 cm (units mm), 160 vertices.
Ring Outline(double cx, double cy, double phase)
{
    Ring ring;
    constexpr int n = 160;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        const double r = 1.0 + 0.18 * std::sin(3 * a + phase) + 0.07 * std::sin(7 * a + 2 * phase);
        ring.push_back({cx + 250.0 * r * std::cos(a), cy + 200.0 * r * std::sin(a)});
    }
    return ring;
}

Ring Wavy(int n, double cx, double phase)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        const double r = 1000.0 + 60.0 * std::sin(97 * a + phase);
        ring.push_back({cx + r * std::cos(a), r * std::sin(a)});
    }
    return ring;
}

InterfaceShape* ToShape(const Ring& ring)
{
    auto* shape = new InterfaceShape;
    auto* c = new InterfaceContour;
    c->closed = 1;
    c->outer = 1;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        auto* s = new InterfaceSegment;
        s->start = ring[i];
        s->end = ring[(i + 1) % ring.size()];
        c->segments.push_back(s);
    }
    shape->contours.push_back(c);
    shape->simple = 1;
    return shape;
}

// Two wavy rings of n vertices each, ours and GEOS's.
struct RingPair {
    std::deque<InterfaceShape*> shapes;
    GEOSGeometry* a = nullptr;
    GEOSGeometry* b = nullptr;
};

struct Scene {
    std::deque<InterfaceShape*> outlines, pair;
    GEOSContextHandle_t ctx = GEOS_init_r();
    GEOSGeometry* outlineCollection = nullptr;
    GEOSGeometry* ringA = nullptr;
    GEOSGeometry* ringB = nullptr;
    RingPair small;  // 1,000 vertices a ring

    Scene()
    {
        std::vector<GEOSGeometry*> polys;
        for (int i = 0; i < 1000; ++i) {
            const int row = i / 40, col = i % 40;
            const Ring ring = Outline(col * 430.0 + (row % 2) * 90.0, row * 330.0, 0.37 * i);
            outlines.push_back(ToShape(ring));
            polys.push_back(Polygon(ring));
        }
        outlineCollection = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                        static_cast<unsigned>(polys.size()));
        const Ring a = Wavy(10000, 0.0, 0.0), b = Wavy(10000, 37.0, 1.3);
        pair.push_back(ToShape(a));
        pair.push_back(ToShape(b));
        ringA = Polygon(a);
        ringB = Polygon(b);
        const Ring sa = Wavy(1000, 0.0, 0.0), sb = Wavy(1000, 37.0, 1.3);
        small.shapes.push_back(ToShape(sa));
        small.shapes.push_back(ToShape(sb));
        small.a = Polygon(sa);
        small.b = Polygon(sb);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene()
    {
        AlgoShapesDelete(outlines);
        AlgoShapesDelete(pair);
        AlgoShapesDelete(small.shapes);
        GEOSGeom_destroy_r(ctx, small.a);
        GEOSGeom_destroy_r(ctx, small.b);
        GEOSGeom_destroy_r(ctx, outlineCollection);
        GEOSGeom_destroy_r(ctx, ringA);
        GEOSGeom_destroy_r(ctx, ringB);
        GEOS_finish_r(ctx);
    }

    GEOSGeometry* Polygon(const Ring& ring) const
    {
        GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
        for (unsigned i = 0; i <= ring.size(); ++i)
            GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i % ring.size()].x, ring[i % ring.size()].y);
        return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
    }

    std::size_t OurUnion()
    {
        std::deque<InterfaceShape*> out;
        ShapeOr(outlines, out, 0.01, nullptr, {});
        const std::size_t n = out.size();
        AlgoShapesDelete(out);
        return n;
    }
    // The two rings of 1,000 vertices (small) or of 10,000.
    std::deque<InterfaceShape*>& Rings(bool isSmall) { return isSmall ? small.shapes : pair; }
    std::size_t OurIntersection(bool isSmall = false)
    {
        std::deque<InterfaceShape*> out;
        ShapeAnd(Rings(isSmall), out, 0.01, -1, false, nullptr, {});
        const std::size_t n = out.size();
        AlgoShapesDelete(out);
        return n;
    }
    std::size_t OurRingUnion(bool isSmall)
    {
        std::deque<InterfaceShape*> out;
        ShapeOr(Rings(isSmall), out, 0.01, nullptr, {});
        const std::size_t n = out.size();
        AlgoShapesDelete(out);
        return n;
    }
    std::size_t OurPunch()
    {
        std::deque<InterfaceShape*> out;
        ShapePunch(*pair[0], *pair[1], out, 0.01, false, nullptr, {});
        const std::size_t n = out.size();
        AlgoShapesDelete(out);
        return n;
    }
    int GeosDifference()
    {
        GEOSGeometry* g = GEOSDifference_r(ctx, ringB, ringA);
        const int n = GEOSGetNumGeometries_r(ctx, g);
        GEOSGeom_destroy_r(ctx, g);
        return n;
    }
    int GeosUnion()
    {
        GEOSGeometry* u = GEOSUnaryUnion_r(ctx, outlineCollection);
        const int n = GEOSGetNumGeometries_r(ctx, u);
        GEOSGeom_destroy_r(ctx, u);
        return n;
    }
    int GeosIntersection(bool isSmall = false)
    {
        GEOSGeometry* g = GEOSIntersection_r(ctx, isSmall ? small.a : ringA, isSmall ? small.b : ringB);
        const int n = GEOSGetNumGeometries_r(ctx, g);
        GEOSGeom_destroy_r(ctx, g);
        return n;
    }
    int GeosRingUnion(bool isSmall)
    {
        GEOSGeometry* g = GEOSUnion_r(ctx, isSmall ? small.a : ringA, isSmall ? small.b : ringB);
        const int n = GEOSGetNumGeometries_r(ctx, g);
        GEOSGeom_destroy_r(ctx, g);
        return n;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Alternate runs of both, median of each, so that load from other processes hits both alike.
double Ratio(const std::function<void()>& ours, const std::function<void()>& geos)
{
    constexpr int kRounds = 7;
    std::vector<double> a, b;
    using Clock = std::chrono::steady_clock;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        geos();
        const auto t2 = Clock::now();
        a.push_back(std::chrono::duration<double>(t1 - t0).count());
        b.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    std::nth_element(a.begin(), a.begin() + kRounds / 2, a.end());
    std::nth_element(b.begin(), b.begin() + kRounds / 2, b.end());
    return a[kRounds / 2] / b[kRounds / 2];
}

void BM_UnionOfOutlines(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t shapes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shapes = scene.OurUnion());
    state.counters["shapes"] = static_cast<double>(shapes);
    state.counters["geos_shapes"] = scene.GeosUnion();
    // At most 1 is the goal.
    state.counters["vs_geos"] = Ratio([&] { scene.OurUnion(); }, [&] { scene.GeosUnion(); });
}
BENCHMARK(BM_UnionOfOutlines)->Unit(benchmark::kMillisecond);

// The argument is the number of vertices of each ring (1,000 or 10,000).
void BM_IntersectionOfLargeShapes(benchmark::State& state)
{
    Scene& scene = TheScene();
    const bool isSmall = state.range(0) == 1000;
    std::size_t shapes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shapes = scene.OurIntersection(isSmall));
    state.counters["shapes"] = static_cast<double>(shapes);
    state.counters["geos_shapes"] = scene.GeosIntersection(isSmall);
    state.counters["vs_geos"] =
        Ratio([&] { scene.OurIntersection(isSmall); }, [&] { scene.GeosIntersection(isSmall); });
}
BENCHMARK(BM_IntersectionOfLargeShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UnionOfLargeShapes(benchmark::State& state)
{
    Scene& scene = TheScene();
    const bool isSmall = state.range(0) == 1000;
    std::size_t shapes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shapes = scene.OurRingUnion(isSmall));
    state.counters["shapes"] = static_cast<double>(shapes);
    state.counters["geos_shapes"] = scene.GeosRingUnion(isSmall);
    state.counters["vs_geos"] =
        Ratio([&] { scene.OurRingUnion(isSmall); }, [&] { scene.GeosRingUnion(isSmall); });
}
BENCHMARK(BM_UnionOfLargeShapes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The punch loads a frame far larger than the shapes around the punched one.
void BM_PunchOfLargeShapes(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t shapes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shapes = scene.OurPunch());
    state.counters["shapes"] = static_cast<double>(shapes);
    state.counters["geos_shapes"] = scene.GeosDifference();
    state.counters["vs_geos"] = Ratio([&] { scene.OurPunch(); }, [&] { scene.GeosDifference(); });
}
BENCHMARK(BM_PunchOfLargeShapes)->Unit(benchmark::kMillisecond);

void BM_GeosUnionOfOutlines(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.GeosUnion());
}
BENCHMARK(BM_GeosUnionOfOutlines)->Unit(benchmark::kMillisecond);

void BM_GeosIntersectionOfLargeShapes(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.GeosIntersection());
}
BENCHMARK(BM_GeosIntersectionOfLargeShapes)->Unit(benchmark::kMillisecond);

// One operation over the shapes loaded as records (coverage 0: the union, else
// the intersection) with the shape functions' sweep tolerance, on the event-form
// sweep or on the piece-form sweep they fall back to: loading, sweep and reading
// the result segments are timed.
std::size_t RecordOperation(const std::deque<InterfaceShape*>& shapes, int coverage, bool onPieces)
{
    PointDeque points;
    GeomSegmentStore store;
    std::deque<GeomShapeRecord*> records;
    for (const InterfaceShape* shape : shapes) {
        auto* record = new GeomShapeRecord;
        LoadShapeContours(shape, record, &points, nullptr, 0.01, 1);
        records.push_back(record);
    }
    std::size_t count = 0;
    {
        std::unique_ptr<Pure_Boolean> op;
        if (coverage == 0)
            op = std::make_unique<Weld_Or>(1e-4, nullptr, &points, &store);
        else
            op = std::make_unique<Weld_And>(1e-4, nullptr, &points, &store, coverage);
        op->inputRecords = &records;
        const auto read = [&count](Pure_Boolean& from) {
            GeomSegment* segment = nullptr;
            while (from.NextResultShape()) {
                ++count;
                while (from.NextResultContour())
                    while (from.NextResultSegment(&segment))
                        benchmark::DoNotOptimize(segment);
            }
        };
        if (onPieces)
            op->RunOnPieces();
        else
            op->BooleanSweep::Run();
        read(*op);
    }
    for (GeomShapeRecord* record : records)
        delete record;
    return count;
}

void BM_EventUnionOfOutlines(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t shapes = 0;
    try {
        for (auto _ : state)
            benchmark::DoNotOptimize(shapes = RecordOperation(scene.outlines, 0, false));
        state.counters["shapes"] = static_cast<double>(shapes);
        // Over the piece-form sweep on the same records, and over GEOS's union.
        state.counters["vs_pieces"] = Ratio([&] { RecordOperation(scene.outlines, 0, false); },
                                            [&] { RecordOperation(scene.outlines, 0, true); });
        state.counters["vs_geos"] =
            Ratio([&] { RecordOperation(scene.outlines, 0, false); }, [&] { scene.GeosUnion(); });
    } catch (AlgoException code) {
        state.SkipWithError(("the event sweep refused the scene with code " + std::to_string(code)).c_str());
    }
}
BENCHMARK(BM_EventUnionOfOutlines)->Unit(benchmark::kMillisecond);

void BM_EventIntersectionOfLargeShapes(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::size_t shapes = 0;
    try {
        for (auto _ : state)
            benchmark::DoNotOptimize(shapes = RecordOperation(scene.pair, 2, false));
        state.counters["shapes"] = static_cast<double>(shapes);
        state.counters["vs_pieces"] = Ratio([&] { RecordOperation(scene.pair, 2, false); },
                                            [&] { RecordOperation(scene.pair, 2, true); });
        state.counters["vs_geos"] =
            Ratio([&] { RecordOperation(scene.pair, 2, false); }, [&] { scene.GeosIntersection(); });
    } catch (AlgoException code) {
        state.SkipWithError(("the event sweep refused the shapes with code " + std::to_string(code)).c_str());
    }
}
BENCHMARK(BM_EventIntersectionOfLargeShapes)->Unit(benchmark::kMillisecond);

}  // namespace
