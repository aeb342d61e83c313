// laymor-nest: nests a strip-packing instance with the whole engine (its four strategies,
// the run by time, the staged search and the three-slot search, each result pushed together
// by the packer, in 30 % of the time, 3 s at least and 30 s at most, in an order of 40 to 100
// plain pieces 2 % a method once a complete marker is held; then strip shrinking of the
// best, its last marker moved as one by the compaction library) and prints the strip length
// used, the density (piece area / strip area used) and the method that made the marker.
//
//   laymor-nest FILE.json [--time SECONDS] [--rounds N] [--seed N] [--threads N] [--svg OUT.svg]
//               [--json OUT.json]
//
// With --rounds each search stops at its N-th round, strip shrinking tries N cuts, and the
// marker is the same on every machine for the same file, seed and rounds; --time then only cuts the run short (no
// time limit unless given). Without --rounds the time (60 s unless given) is shared among
// the methods.
//
// The input is read by NestInput.h. An instance the engine cannot hold is refused at
// once, exit 1, with the item and the limit named: a piece of no area, a sliver, a
// non-finite or absurd coordinate (past 1e6), a piece wider than the strip in every
// allowed turn, more than 2,048 items or 4,096 pieces, an id outside the int range,
// pieces that laid end to end reach past 10,000 strip heights (a round would outlast
// any time limit).
//
// Last figures (RelWithDebInfo, shared machine, 2026-12-19; the search is chaotic, so single
// figures move by a point either way), best of the methods, the method named:
//   samples/markers/garments.json (18 pieces): 10 s 84.23 % (run by time); 60 s, seeds 0-2:
//     84.43 % (three-slot), 84.53 % (run by time), 84.23 % (run by time).
//   samples/markers/sharp.json (26 pieces, corners down to 19 degrees): 10 s 73.71 %
//     (three-slot); 60 s, seeds 0-2: 75.66 % (run by time), 73.58 %, 75.34 % (three-slot).
//   samples/markers/interlock.json (40 pieces): 10 s 75.69 %, 60 s 77.20 % (staged search).
// The strategies lose on these sets: matching and the irregular paving leave pieces out,
// the plain rectangle fill lays nothing (no piece is a rectangle), and the rectangle fill
// with lattice blocks lays every piece at 38-61 %. Before the front end drove every method (run by
// time alone, 5 s): garments 84.0 % over seeds 0-4.
// Two public instances (seed 0, run by time alone, before the column step weighed its
// candidates; the files are not in the repository): shirts (strip 40, 99 pieces) 80.8 % in
// 5 s and 81.0 % in 60 s; jakobs1 (strip 40.004, 25 pieces) 81.2 % in both.
// The ten public sets (nest_sets_bench.py, best of seeds 0 and 1, shapely-checked, four runs
// at once on a loaded machine; 2026-12-30), density / best known at 20 s and 60 s, with
// strip shrinking after the methods (exploring at a fixed cut, then compressing): albano
// .977 .978, dagli .949 .964, fu .963 .972, jakobs1 .971 .998, jakobs2 .916 .917, mao .959
// .959, marques .973 .975, shirts .961 .973, swim .919 .922, trousers .968 .977; mean .956
// and .964 (the shrinking that went back to the best marker and cut less, the same day:
// .933 and .937). jakobs2 stays where the methods leave it less 1.5 %: no shorter cut
// separates. At 300 s (seed 0): albano .980, dagli .975, fu .974, jakobs1 .998, jakobs2
// .922, mao .959, marques .976, shirts .981, swim .932, trousers .985, above the same seed
// at 60 s on every set but mao (equal). With --threads 4 (20 s, seed 0) the mean goes from
// .952 to .958 (swim .888 to .921).
// Copies scaled to a strip 30,000 high with four turns: every set complete (mean .924 at
// 10 s; before the scores started below every marker, five of ten had no marker).
// 2026-12-31 (load 18-30, seeds 0 and 1, the better of them), at 60 s, before and after
// snapping straight-edged pieces onto their neighbours' vertex lines: albano .981 .973,
// dagli .954 .963, fu .972 .988, jakobs1 .998 .998, jakobs2 .916 .916, mao .960 .959,
// marques .973 .976, shirts .967 .967, swim .922 .918, trousers .977 .978; mean .962 and
// .964 (fu and dagli gain in every run; the rest move within the machine's noise, about a
// point). Scaled copies with every demand doubled (20-198 pieces, --scaled 30000 --copies
// 2, 20 s, seed 0): every set complete and sound, mean .954 of the single sets' best known;
// every run ended within 0.998 of its limit. Seed 0 at 20 s, ten runs four at once at load
// 30-34: 1 core mean .953. The bench's thread clock then read up to 1.05 of the limit, the
// interpreter's waits counted in; shirts alone took 19.82 s by GNU time (the bench now uses it).
// The snapping laid pieces exactly on their neighbours' lines, where the outlines as the world
// computes them crossed by a rounding (GEOS with no tolerance saw an overlap); a snapped piece
// now stops 1e-9 of the strip's scale past the line. Later the same day (load 30-56, eight
// runs at once, the better of two seeds), at 20 s and 60 s, without the snapping and with it
// so: seeds 0 and 1 albano .969 .977 / .966 .968, dagli .954 .973 / .944 .952, fu .963 .963 /
// .959 .981, jakobs1 .938 .973 / .954 .998, jakobs2 .887 .916 / .904 .916, mao .956 .959 /
// .958 .959, marques .959 .975 / .951 .976, shirts .951 .959 / .951 .963, swim .907 .919 /
// .909 .909, trousers .964 .971 / .966 .966; mean .945 .958 / .946 .959. Seeds 2 and 3: mean
// .942 .957 / .942 .960 (jakobs1 .961 to .998 at 60 s). Every layout of the 160 sound.
// Where a 60 s run's time goes (seed 0): 18 s to the methods, 42 s to the shrinking, which
// on jakobs2 made 24 separations (4 gave a shorter marker, the last at 28 s; the marker
// stays at length 24.0002 from every seed, best known 22), about 2,700 moves a second and
// four fifths of its time in the overlap measure; swim made 24 separations too, a failing
// one taking 1 to 5 s. Shorter patience (25 and 15 rounds a strike instead of 50), a
// tenth of the time to the methods and a patience doubled after failures changed nothing
// beyond the noise over six seeds. The measure now stops at the cutoff (same markers for
// the same rounds, 8-13 % less time) and the compressing starts over while there is time
// (fu's search had ended at 55 s of 60). Before and after, both at once (load 37-57, six
// runs at once): 20 s, seeds 0 and 1, mean .948 and .952; 60 s, seeds 0-3, the means of
// the sets albano .971 .971, dagli .959 .951, fu .959 .963, jakobs1 .979 .982, jakobs2
// .915 .910, mao .958 .958, marques .967 .968, shirts .959 .958, swim .909 .904, trousers
// .965 .970; mean .954 and .954. After, 300 s seed 0: albano .983, dagli .965, fu .972,
// jakobs1 .998, jakobs2 .917, mao .961, marques .982, shirts .976, swim .942, trousers
// .982, mean .968, every set above its 60 s figure. Every layout sound (shapely, strict).
// Later the same day, profiles and traces of the shrinking (seed 0, 60 s): jakobs2 spends 44 %
// in the overlap measure, 11 % picking the circles near the other box, 6 % in the exact
// collision test; swim 33 %, 11 % and 11 % in the point-in-piece test under it. jakobs2
// reaches 24.004 at 57 % of the shrinking's time and every later cut (23.88 to 23.99) fails
// with a least overlap of 3 to 8 (a few slivers); swim's exploring cuts of 0.5 % fail at about
// 4 s a separation (300-1500 rounds) where the compressing's cuts of 0.05 % then succeed
// twenty times in 4 s; mao passes its wall only once the cut has halved to 0.06 %. Changed
// since: the moves descend coarsely (a quarter of the piece's smaller side down to a fiftieth)
// from each of the best three samples and finely (a hundredth down to a thousandth) and
// snapped only from the best; the measure gathers the circle pairs within reach without a
// branch each, the collision test looks for crossings before its point tests, and the point
// test asks only the edges of its slab (the last three give the same markers for the same
// rounds: 6-7 % less time on jakobs2 and swim, then 38 % less on swim). On the six weakest
// sets (dagli, fu, jakobs2, mao, shirts, swim; 60 s, seeds 0 and 1, six runs at once, load
// 20-42) the descents took the mean of the better seeds from .949 to .956, then .953, .955 and
// .957 in later rounds as the control. Tried beside the control and no better beyond the
// noise: a first cut of 0.1 % or 0.2 % (.953, .950 against .953), a patience of 200 or 100
// rounds with three strikes (.950, .951 against .955), halving the cut after three failures
// instead of six (20 s, ten sets, seeds 0-3: .959 against .959), exploring half the time
// instead of four fifths (.957 against .957). Before and after, both at once (load 9-16, six
// runs at once, seeds 0 and 1; the better seed, then the mean of the two), 20 s: albano
// .979/.977 .968/.968, dagli .956/.952 .950/.948, fu .970/.962 .970/.967, jakobs1 .998/.989
// .998/.992, jakobs2 .916/.911 .917/.898, mao .959/.959 .960/.960, marques .962/.961
// .978/.972, shirts .960/.956 .974/.961, swim .908/.906 .919/.911, trousers .968/.965
// .971/.966; mean .958 and .961 (of both seeds .954 and .954). 60 s: albano .979/.975
// .977/.976, dagli .969/.963 .972/.970, fu .979/.975 .970/.967, jakobs1 .998/.998 .998/.998,
// jakobs2 .917/.917 .926/.921, mao .960/.959 .970/.965, marques .973/.968 .973/.969, shirts
// .964/.959 .969/.964, swim .923/.922 .942/.937, trousers .973/.972 .972/.970; mean .964
// and .967 (of both seeds .961 and .964). Every run ended within 0.991-0.996 of its limit.
// At 300 s (seed 0, five runs at once): albano .979, dagli .965, fu .974, jakobs1 .998,
// jakobs2 .917, mao .984, marques .975, shirts .973, swim .934, trousers .972, mean .967;
// above the same seed at 60 s on six sets, equal on jakobs1 (at the best known), jakobs2
// (its wall at 24 from seed 0; seed 1 reached 23.8 at 60 s) and trousers, below on dagli
// (.972 at 60 s). Every layout sound (shapely, strict). garments.json at 5 s: 84.23 to
// 84.56 % before and after, by the machine's load. Scaled copies with every demand doubled
// (--scaled 30000 --copies 2, 20 s, seed 0, six at once, load 21-26), before and after:
// every set complete and sound, mean .959 and .959 of the single sets' best known (swim
// .907 .894, shirts .946 .958, jakobs1 .980 .998, mao .988 .974), every run within 0.992.
// Tried next and no better beyond the noise: exchanges in the separation (when a strike ended
// stuck with at most 4 or 6 pieces overlapping, an overlapping piece and another within 30 %
// of its area traded places, kept when up to 10 rounds took the overlap below its least).
// 60 s, both at once, three runs each: jakobs2 stayed at 80.40 % from seeds 0-3 but once
// (81.03 %, seed 0, 23.82); swim (seeds 0-2) .940-.946 best and .925-.931 mean against .942
// and .928. Ten sets, seeds 0 and 1, the better seed then the mean of both, before and after:
// albano .975/.973 .979/.977, dagli .968/.962 .971/.966, fu .971/.971 .966/.965, jakobs1
// .998/.998 .991/.986, jakobs2 .917/.917 .917/.917, mao .970/.965 .960/.959, marques
// .973/.970 .979/.976, shirts .968/.962 .966/.966, swim .942/.930 .946/.935, trousers
// .972/.968 .977/.976; mean .966 and .965 (of both seeds .962 and .962). jakobs2's failing
// cuts below 24.0002 (the compressing's 0.05 % and 0.01 %) end in the same least overlap,
// about 8 over 3 pairs and 6 pieces, time after time: the marker at 24 is jammed, a chain
// of pieces spanning the strip, which neither nudges nor exchanges of like pieces undo.
// 2026-12-31, later (load 4-14, six runs at once): tried and no better beyond the noise,
// rebuilt bands. A failed length was worked on, half the time, from a marker whose pieces in
// a band across the strip (10-30 % of its length wide, about a piece drawn by its overlap;
// those whose box centre lay in it) were taken out and laid again one by one, the largest
// first or in a drawn order, each in any allowed turn at the least overlap of 50 samples
// anywhere and 25 in the band; once the cut was at its smallest, every sixth failure laid a
// band of 50-100 % of the best marker anew at the same length. Before and after, the better
// of seeds 0 and 1 then the mean of both: 20 s (both at once) albano .968/.968 .972/.971,
// dagli .955/.950 .969/.960, fu .970/.967 .971/.966, jakobs1 .998/.991 .998/.990, jakobs2
// .917/.906 .917/.917, mao .960/.959 .960/.960, marques .976/.971 .974/.973, shirts
// .975/.963 .960/.959, swim .922/.918 .926/.925, trousers .971/.966 .971/.968; mean .961 and
// .962 (bands only; with the wide ones too, .962). 60 s, seeds 0 and 1 run one after the
// other: .965 and .972 (fu .970 .995, marques .973 .991, swim .941 .961); the same both at
// once: albano .978/.977 .984/.981, dagli .968/.962 .968/.961, fu .970/.967 .971/.970,
// jakobs1 .998/.996 .998/.998, jakobs2 .917/.917 .917/.917, mao .970/.965 .960/.959, marques
// .973/.969 .991/.982, shirts .967/.962 .966/.964, swim .942/.932 .942/.935, trousers
// .978/.978 .978/.975; mean .966 and .967; seeds 2 and 3 .966 and .966, seeds 4 and 5 .966
// and .966. The mean over all six seeds, .9633 and .9634 (albano .978 .980, marques .970
// .977, swim .934 .928, mao .961 .959). At 300 s (seed 0, both at once): albano .981 .984,
// dagli .979 .972, fu .978 .979, jakobs1 .998 .998, jakobs2 .917 .917, mao .984 .961,
// marques .977 .984, shirts .975 .972, swim .935 .961, trousers .975 .984; mean .970
// and .971; above the same seed at 60 s on eight sets before (equal on jakobs1 and
// jakobs2), on seven after (swim's marker the same as at 60 s, 76.73 %): which sets gain
// at 300 s is the chaos of single runs. jakobs2 stays at 24.0002 from seeds 0-5 (at 60 s
// its exploring seldom gets to the smallest cut). Laying a wide band (up to the whole
// strip) anew at a cut of 2 % (23.52), a separation of its own, after every failure once
// the marker is at 24: 18 such separations over seeds 0-2 (270-1140 rounds each) all end
// with a least overlap of 9 to 42 over 3 to 11 pairs, against about 8 over 3 pairs for the
// jammed marker cut by 0.05 %: from a fresh start no separation reaches 23.52 either, so the
// wall is the separation's, not the start's (with the 2 % cut on every stuck length, swim
// .943, .942, .915 from seeds 0-2). Every layout sound (shapely, strict).
// 2026-12-31, later still (load 5-12, six runs at once): tried and no better beyond the
// noise, pieces standing past the strip's end during a separation (up to half their width,
// at the cost of an overlap with the end as deep as they stand out, weighed and grown as a
// pair is; pulled inside within half a clearance once apart). 60 s, seeds 0 and 1, both at
// once, before and after, the better seed then the mean of both: albano .978/.977
// .984/.981, dagli .968/.963 .960/.957, fu .970/.968 .973/.965, jakobs1 .998/.998
// .987/.981, jakobs2 .917/.917 .917/.908, mao .970/.965 .967/.963, marques .973/.970
// .976/.970, shirts .968/.962 .962/.962, swim .942/.934 .949/.936, trousers .971/.969
// .980/.976; mean .966 and .965 (of both seeds .962 and .960). jakobs2 seeds 0-4: 80.40,
// 80.40, 80.76, 80.40, 80.37 % before, 80.41, 78.85, 80.41, 80.41, 80.41 % after (23.997):
// the marker stays jammed at 24. Up to the whole width at a cost of the depth times the
// piece's height (gentler near the end), run after: jakobs2 .916/.908, swim .922/.916,
// jakobs1 .998/.998 (before .917/.917, .942/.934, .998/.998). Every layout sound (shapely,
// strict).
// 2026-12-31, evening (load 3-9, six runs at once): why jakobs2's cuts below 24 failed. The
// layouts of least overlap of its failing separations (27 from seed 0, 177 more over seeds
// 0-5 after the change below), checked by shapely: every pair the measure and the exact
// test called overlapping truly overlapped (562 pairs, areas 0.002 to 12; none only
// touching), and fits that touch measure 0 at places no binary fraction holds (a triangle in
// the V of two others, two triangles making a parallelogram or a square, two Ls, the 6 x 6
// pieces in the notch of the 10 x 10 U). The jammed cuts (23.99 to 24.0) end with rows of
// box-like pieces spanning the strip (10 + 6 + 8, 12 + 12, 6 + 10 + 8) pressed together by
// the cut's 0.0004 to 0.0024 (true areas 0.002 to 0.07, measures 1.6 to 5.4 each: the floor
// and the circles near the contact), cut after cut the same least overlap (about 8 over 3
// pairs from seed 0, 14 over 4 after the change). The strip's height (70.007: stacks of 70
// fit with 0.007 to spare) and the clearances (7e-8 a contact) forbid nothing. One fit
// could not be reached at all: a 6 x 6 piece in the 6 wide
// notch of the 10 x 10 U touches both sides at once; the snap laid it the clearance past one
// side, so into the other (an overlap at the floor), and the descent's steps never land on
// the line at such a place; 6 of the 27 layouts from seed 0 hold such a pair (the hourglass
// 0.17 into the wall, area 1.53), which the search went back to time after time. Now a line
// the piece's two sides meet at once is tried past by the clearance either way and, where
// both overlap, on the line itself; the clearance's side is that of the piece's own line
// where it is one of its sides (its low side on the line: above it). After, 1 of the 177
// layouts holds such a pair, and the marker below 24 lays a 6 x 6 piece in the U. jakobs2
// 60 s, seeds 0-5, before: 80.40, 80.39, 80.41, 80.26, 80.22, 80.40 %; after: 80.41, 80.39,
// 80.40, 82.70 (23.34), 80.40, 81.16 % (23.78). At 300 s after, seeds 0-2: 82.11, 83.90,
// 83.88 % (23.50, 23.00, 23.00; .936, .956, .956; before, seed 0, .917): with the fit the
// wall at 24 gives way to time. Ten sets, 60 s, seeds 0 and 1, both at once, before and
// after, the better seed then the mean of both: albano .979/.977 .975/.973, dagli .968/.956
// .961/.958, fu .970/.967 .974/.972, jakobs1 .998/.993 .998/.998, jakobs2 .917/.917
// .917/.917, mao .970/.965 .960/.960, marques .976/.970 .970/.970, shirts .973/.964
// .971/.967, swim .920/.918 .927/.921, trousers .974/.969 .973/.971; mean .964 and .963 (of
// both seeds .960 and .961); again: .965 and .964 (.960 and .961; mao .970 and .960 by its
// seed 1, swim .932 and .939). Tried and not kept: the clearance's side also from the
// neighbour's line where the piece's own lies inside its box (a piece with a notch laid over
// another): it laid a piece on a line a rounding into its neighbour, which the tests' check
// with no tolerance refuses (not measured). A tenth of the time to the methods instead of
// 30 %, jakobs2 alone, seeds 0-5, beside the change: 80.41, 80.40, 80.40, 81.75, 80.40,
// 84.83 % against 80.39, 80.39, 80.40, 82.68, 80.40, 81.26 %: the same four seeds stay at
// 24, so not taken further. Every layout sound (shapely, strict).
// 2026-12-31, late (load 5-13, five runs at once): tried on jakobs2's wall at 24 and not
// kept. The failing separations at one length end time after time in the very same layout of
// least overlap (seed 0, compressing, the rows below broken in between: 7.658 four times
// running, over the same three pairs): the weights start over at 1 and every start leads back
// to it. Breaking the rows that hold the length (chains of pieces from the strip's start to its
// end, each meeting the next within 1.5 times the cut: first by their boxes, then by the
// pieces themselves moved back by that much; one piece of each such chain, up to 4, taken out
// and laid at the least overlap of 200 samples anywhere in any turn), on half or all of the
// exploring's failures and once more after each failing compressing cut. 60 s, jakobs2 seeds
// 0-5, boxes on half the failures beside the control, both at once: 80.39, 80.41, 80.40,
// 80.39, 83.41, 80.40 % against 80.41, 80.39, 80.40, 81.79, 80.40, 81.16 %; boxes on all,
// seeds 0-3: 80.39, 80.37, 81.58, 80.40 %; the pieces themselves, seeds 0-4: 80.41, 80.39,
// 80.40, 82.39, 81.10 %; with the weights kept as below: 80.39, 80.39, 80.40, 80.39, 81.75,
// 80.41 %. The chains are there (1 to 4 pieces to break a failure) but the separation lays
// the pieces back. The pair weights kept from one separation to the next: across lengths,
// 80.40, 80.39, 81.53, 80.41, 82.14, 81.78 %, seeds 6 and 7 80.39, 79.49 % (control 80.40,
// 80.39): weights grown below 24 made lengths above it fail (24.0013 five times, least 0.6 to
// 3). At the same length only (starting over at each new length): the least layouts differ
// from one failure to the next; 80.40, 80.39, 83.90, 82.89, 83.89, 80.40 %, and again beside
// the control, both at once: 80.40, 80.39, 83.90, 83.61, 80.40, 80.40 % (23.00, 23.08)
// against 80.39, 80.39, 80.40, 82.70, 80.40, 81.26 % (23.34, 23.75); with the kept weights'
// roots, seeds 0-4: 80.41, 80.39, 80.40, 80.40, 80.95 %. Ten sets, 60 s, seeds 0 and 1, both
// at once, the control and the weights kept at the same length, the better seed then the mean
// of both: albano .976/.974 .978/.976, dagli .961/.959 .959/.959, fu .974/.972 .971/.971,
// jakobs1 .998/.998 .998/.983, jakobs2 .916/.916 .917/.917, mao .960/.959 .960/.959, marques
// .970/.970 .986/.982, shirts .969/.966 .962/.962, swim .928/.925 .918/.915, trousers
// .974/.972 .975/.972; mean .963 and .962 (of both seeds .961 and .960). Every layout sound
// (shapely). Not kept: no gain on the mean, swim lower from both seeds, jakobs2 still at 24
// from four seeds of six; and with it the strict check of snapped pieces (GEOS with no
// tolerance) found, from one of twelve seeds, a piece laid on the line itself in a gap of just
// its height (a column 13 + 13 + 17 in a strip 43 high) 2e-15 into both neighbours (areas
// 1e-16 and 5e-14) in the outlines the world computes for the turned piece. That is a fault of
// the fit touching both sides at once, which lays a piece with no clearance; the control's
// search does not reach such a column from those twelve seeds.
// 2026-12-31, later still: the separation's inner loop made faster with the same results
// (measured beside the engine of before the snap into a notch of just a piece's width). The
// circles, the edges' boxes and the pieces' boxes as they lie are kept side by side; the
// circles near the other box and the pairs within reach are tested two at a time into bit
// sets (b's near circles gathered first), the collision test picks the edges meeting the
// common box from their boxes two at a time, and the point test's slabs list their edges'
// points. With --rounds the markers stay byte-identical (the --json of all ten sets at 10
// rounds from seeds 0-4 and at 20 rounds from seed 0: 60 of 60 the same). CPU time of whole
// runs at 20 rounds (seed 0, three runs each, both binaries at once, each pinned to a core of
// its own, four at once, load 4-8), before and after: swim 22.4 and 15.5 s (31 % less),
// shirts 32.2 and 24.4 (24 %), jakobs2 16.0 and 12.0 (25 %), dagli 5.7 and 4.4 (24 %), mao
// 10.5 and 8.7 (17 %), marques 10.7 and 8.7 (18 %), trousers 30.5 and 24.6 (19 %). Tried and
// slower: cells over the circles to pick the pairs' candidates (29-45 % more time), the
// pairs' shares worked out two at a time (7-23 % more); four at a time (AVX) no faster than
// two. 60 s, seeds 0 and 1, both at once (four runs at once, load 6-8), the better seed then
// the mean of both, before and after: albano .978/.977 .980/.978, dagli .967/.956 .971/.963,
// fu .971/.967 .971/.969, jakobs1 .998/.993 .998/.998, jakobs2 .917/.917 .924/.920 (seed 1
// 81.07 %, past the wall at 24), mao .970/.965 .970/.965, marques .976/.970 .989/.977, shirts
// .977/.967 .978/.968, swim .924/.920 .926/.925, trousers .968/.965 .983/.974; mean .965 and
// .969 (of both seeds .960 and .964). An earlier run the same way, before the slabs' points:
// .963 and .965 (of both seeds .960 and .961). Every layout sound (shapely, strict).
// 2026-12-31, both of the day's changes together (the snap into a notch of just a piece's
// width and the faster inner loop; seven runs at once, load 8-12), 60 s, seeds 0 and 1, the
// better seed then the mean of both: albano .976/.975, dagli .967/.961, fu .974/.973, jakobs1
// .998/.998, jakobs2 .917/.917, mao .961/.960, marques .976/.973, shirts .970/.967, swim
// .928/.926, trousers .976/.972; mean .964. jakobs2 seeds 2-5: 80.40, 82.70 (23.34), 80.40,
// 83.90 % (23.00). With the snap alone, seed 0 at 60 s and 300 s the same day (five
// runs at once, load 6-10): above at 300 s on nine sets (jakobs1 equal, at the best known),
// jakobs2 .916 and .941. Every layout sound (shapely). Later, seven runs at once at load 4-6:
// 20 s albano .971, dagli .955, fu .974, jakobs1 .985, jakobs2 .916, mao .959, marques .970,
// shirts .967, swim .910, trousers .968, mean .958; 60 s albano .976, dagli .971, fu .984,
// jakobs1 .998, jakobs2 .917, mao .960, marques .985, shirts .964, swim .938, trousers .979,
// mean .967.
// 2026-12-31, night (load 10-16, six runs at once, two for each of three binaries): tried and
// no better beyond the noise, a smaller share of the time for the methods, the rest to the
// shrinking: 10 % with 1 s at least and 15 % with 2 s at least, beside the 30 % and 3 s. Ten
// sets, seeds 0-3, the better seed then the mean of the four, 30 % / 10 % / 15 %: 60 s albano
// .986/.978 .990/.982 .985/.979, dagli .978/.967 .970/.964 .978/.968, fu .984/.976 .984/.978
// .992/.983, jakobs1 .998/.997 .998/.988 .998/.991, jakobs2 .934/.921 .940/.922 .932/.921, mao
// .960/.959 .960/.958 .960/.958, marques .982/.972 .980/.976 .980/.975, shirts .973/.966
// .970/.967 .973/.969, swim .942/.927 .941/.925 .942/.927, trousers .976/.973 .977/.971
// .980/.972; mean .971, .971, .972 (of all seeds .9636, .9630, .9643); seeds 4-7 .972, .974,
// .974 (.9653, .9652, .9655). 20 s albano .973/.971 .982/.974 .982/.978, dagli .963/.957
// .953/.946 .958/.956, fu .979/.972 .969/.963 .970/.964, jakobs1 .998/.977 .998/.977
// .998/.974, jakobs2 .917/.916 .917/.917 .917/.915, mao .959/.958 .960/.958 .960/.957,
// marques .974/.969 .980/.969 .980/.969, shirts .967/.962 .960/.958 .960/.957, swim .915/.904
// .924/.913 .920/.914, trousers .968/.966 .970/.967 .968/.964; mean .961, .961, .961 (of all
// seeds .9552, .9541, .9547); seeds 4-7 .965, .963, .963 (.9567, .9571, .9578). jakobs2 at
// 60 s stays at 24 (80.40 %) from five seeds of eight with every share; its best 83.52 %
// (seed 5) and 84.82 % from both smaller shares. garments.json at 5 s, seeds 0-7: 84.23 to
// 84.65 % (mean 84.40), 84.16 to 85.54 % (84.93; seed 2 below the 30 %'s worst) and 84.27 to
// 84.65 % (84.51): the short run gains from the shrinking's extra seconds, the sets do not.
// Every layout sound (shapely); every run within 1.018 of its limit (the first albano runs,
// six starting at once).
// 2026-12-31, night (load 8-17, six to eight runs at once): tried and no better beyond the
// noise. The overlap measure's circle pairs in one vector pass (both lanes' root, depth and
// fade for every pair within reach, no branch on the gap): the same values to 8e-16 and no
// faster on 418,000 calls recorded from a jakobs2 run and replayed (447 against 444 ns a
// call; swim 750 against 708): the time goes to the distance tests of every pair of near
// circles (89 a call, 12 % of them within reach), not to the roots. 16 or 32 circles a
// piece instead of 24 (60 s, seeds 0 and 1, the three at once): mean .965 and .965 against
// .967. After a success that took more than a few rounds, keeping the cut instead of going
// back to the first (.964 against .964; jakobs2 .930 from one seed); one more exchange of
// large pieces for every three failures at a length (.965). Shrinking the first complete
// marker (the quick methods', loosely packed: 53.6 % on jakobs2, 70 % on shirts) instead of
// the best: seeds 0 and 1 .969 against .965 (jakobs2 .941 and .938, both past 24), seeds 2
// and 3 .967 against .970 (shirts .953 against .974), and below 40 pieces only: seeds 4
// and 5 .963 against .972 (jakobs2 .917 against .967), 20 s seeds 0 and 1 .955 against
// .959 (dagli .943 against .954, jakobs1 .978 against .998). A line a separation shows
// where the time goes: on mao every seed spends the whole shrinking failing to cut the
// three-slot search's marker (83.33-83.37 % from seeds 0-5, the shrinking's result the
// start's), the least overlap about 12,250 time after time at every cut from 0.5 % to
// 0.05 %, jammed as jakobs2 at 24; shirts and jakobs2 from seed 3 fail at the first cut of
// 0.5 % six times (1-4 s each) before the halved cuts succeed in fractions of a second.
// The control over three pairs of seeds at 60 s: .964-.967 (seeds 0 and 1, four runs), .970
// (2 and 3), .972 (4 and 5); jakobs2 80.41, 80.40, 80.40, 81.75, 80.40, 84.82 % (the better
// of each pair .917, .932, .967). Every layout sound (shapely, strict).
// 2026-12-31, late (load 6-8): pieces laid exactly on each other's lines had come out of the
// world's arithmetic a few digits into each other (the marker program's timed finishing, 3 s,
// GEOS with no tolerance: 4 of 240 runs at load 40, slivers of 1e-28 to 6e-13); a piece's
// placed points are now its points at the origin plus the place, the shrinking works on those
// very values and tests every kept marker exactly (0 of 480 since). Before and after, both at
// once, seeds 0 and 1, the better seed: 20 s mean .958 and .958, 60 s .967 and .964 (jakobs2
// .932 from one seed before, .917 after; the rest within the noise). Tried after and not kept:
// when the shrinking had found nothing shorter for 5 % of its time, every loose piece laid
// anew anywhere on the strip at the best length: on jakobs2 (wall at 24.0013 from seed 0:
// every cut down to 0.01 % fails with a least overlap of 2-12) none of four such starts
// separated at that length (least overlap 1-23), so the wall stayed. Seed 0 after the mend,
// 60 s and 300 s at once (eight runs at once): albano .978 .984, dagli .956 .972, fu .973
// .985, jakobs1 .998 .998, jakobs2 .917 .956 (past the wall at 300 s), mao .959 .977,
// marques .969 .976, shirts .962 .967, swim .921 .935, trousers .971 .986; mean .961 and
// .974: above at 300 s on every set but jakobs1 (at the best known). The exact tests of the
// kept markers take 0.01 % of a swim run's samples.
// 2027-01-01 (load 1-4, quiet machine): traces of the shrinking (seed 0, 60 s) show where
// exploring stalls. swim separates nothing from 8 % to 77 % of the shrinking's time: eight
// failures at cuts of 0.5 % and 0.25 % (275-744 rounds, 1.1 to 6 s each), then the
// compressing's cuts of 0.05 % succeed in 3 to 186 rounds, ten times; mao the same from 28 %
// to 87 %; jakobs2 from 34 % to 83 % at 24.06, then compressing reaches 24.0014 at once and
// stops there. Tried and no better beyond the noise: (1) once exploring had found nothing
// shorter for 15 % (or 10 %) of the time, up to half (or 60 %) of it, a fresh start, every
// loose piece anywhere on a strip 1.3 times the best length, worked down by the same
// exploring (the best kept): the scattered markers separate at once and come down to
// 24.9-25.4 on jakobs2 in 7 % of the time, then stall like the first (never below its best,
// 24.13, in that run); jakobs2, mao, swim, seeds 0-3, both at once, the better seed then the
// mean: .936/.922, .959/.959, .926/.918 against .917/.917, .960/.960, .930/.921. (2) Halving
// the exploring cut also once the failures at one length had taken a tenth of the time,
// after a success keeping the cut or going back to the first: ten sets, seeds 0 and 1, mean
// of the better seeds .964 and .965 against .967; seeds 2 and 3, the second: .965 against
// .966 (swim .924 and .923 against .921 from seeds 0 and 1, .916 against .927 from 2 and 3).
// (3) Each move also trying every other allowed turn about the piece's own centre: jakobs2
// and swim, seeds 0-5, both at once, the better seed then the mean: .926/.920 and .950/.927
// against .936/.920 and .941/.925. (4) Half the disturbances a band across the strip (20-50 %
// of its length) turned half round about its middle, its pieces turned by 180 degrees where
// allowed: ten sets, seeds 0 and 1, mean of the better seeds .967 against .966 (jakobs2 .917
// both, swim .933 against .926, shirts .966 against .975).
// (5) Twice (four times) the samples anywhere on the strip per move at 25 (12) pieces or fewer:
// jakobs2 seeds 0-5 80.39-80.41 % but 81.92 % from seed 4 (control 80.40-80.67 %), mao
// 83.33-83.34 % (control 83.33-83.38 %): both walls stay.
// (6) The same fresh start as (1) but from the marker the shrinking began with: on jakobs2
// (seed 0) the second search, begun at 48 % of the time, came to 24.12 by 57 % and 24.003
// by 71 %: the same wall.
// 2027-01-01, later (twelve runs at once): each round of a separation now makes two passes
// from the same marker, each moving the overlapping pieces in an order of its own, and goes
// on from the one that leaves the least weighted overlap (a round costs twice as much). The
// same binary with one pass and with two, both at once, the better seed then the mean of
// the two: 60 s, seeds 0 and 1: albano .981/.979 .981/.975, dagli .970/.963 .968/.961, fu
// .973/.971 .993/.983, jakobs1 .998/.998 .998/.998, jakobs2 .917/.917 .947/.934, mao
// .959/.959 .960/.960, marques .985/.977 .976/.974, shirts .975/.969 .967/.960, swim
// .926/.924 .949/.944, trousers .980/.975 .977/.973; mean .966 and .972. Seeds 2 and 3 (and
// three passes beside them): .966, .966 and .964; jakobs2 .917, .930, .917; swim .918, .931,
// .922. 20 s, the best of seeds 0-3: .959 and .965 (jakobs1 .977 and .998, jakobs2 .916 and
// .945, fu .970 and .981). jakobs2 passes its wall at 24 from three seeds of four. Seeds 4
// and 5: .967 and .964 (swim .941 and .917, jakobs2 .917 and .925). The mean of every
// single run over seeds 0-5, one pass and two: .9628 and .9635; jakobs2 .917 and .926,
// swim .923 and .929; albano, dagli and marques a few thousandths lower with two. Tried
// and no better beyond the noise: the second pass only while at most 4, 8 or 16 pieces
// overlap (the pass is cheap then): seeds 0-5, two passes always and at most 8, the mean
// of every run .9629 and .9657; seeds 6-9 at most 4, 8 and 16: .9650, .9631, .9647. Nor
// the pass of least overlap unweighed, nor two passes while exploring and one while
// compressing: seeds 0-3, three at once, the better of each pair of seeds .968 and .968
// (two passes weighed, as kept; jakobs2 .934 and .930 at least), .967 and .966, .967 and
// .968; the mean of every run .9644, .9632, .9641.
// 2027-01-01, later still (twelve runs at once): compressing now cuts the best marker by a
// share that shrinks steadily from 0.1 % to 0.001 % over the last fifth of the time (or of
// the attempts), one separation each, in place of cuts of 0.05 % and then 0.01 % each given
// up after five failures. The same binary both ways, both at once, the better of each pair
// of seeds (then the mean of every run): seeds 0 and 1 .9686 and .9707 (.9657 and .9666),
// seeds 2 and 3 .9672 and .9723 (.9630 and .9666), seeds 4 and 5 .9671 and .9666 (.9635 and
// .9631), seeds 6 and 7 .9683 and .9685 (.9654 and .9661); over the eight seeds .9678 and
// .9695 (.9644 and .9656). The lowest set of each pair: .934, .934, .927, .931 before (jakobs2,
// swim, jakobs2, swim), .943, .952, .936, .928 after. Starting at 0.05 % (seeds 4-7): .9681
// and .9683. Beside them and no better: the best samples of a move told apart by half the
// piece's smaller side instead of a twentieth (seeds 0 and 1: .9690, every run .9663; with
// the steady cuts, seeds 2 and 3: .9699, .9670). After (five to fourteen runs at once):
// 20 s, seeds 0-3, the better of each pair .961 and .958 (every run .9554); seed 0 at 60 s
// and 300 s, both at once: albano 88.08 and 88.09 %, dagli 87.56 and 87.60, fu 90.26 and
// 91.05, jakobs1 89.07 and 89.08, jakobs2 80.86 and 83.90, mao 83.44 and 84.52, marques 89.83
// both, shirts 87.77 and 88.00, swim 74.84 and 76.03, trousers 89.67 and 91.13: above at 300 s
// on nine sets; density / best known, mean .966 and .975. Every layout sound (shapely).
// garments.json at 5 s, seeds 0-3: 84.23, 84.52, 84.27, 84.65 %.
// With --threads 4 (seed 0, 60 s, three runs at once): albano .981, dagli .977, fu .985,
// jakobs1 .998, jakobs2 .939, mao .980, marques .978, shirts .966, swim .946, trousers .978,
// mean .973 (one core .966). Scaled copies with every demand doubled (--scaled 30000
// --copies 2, 20 s, seed 0, ten at once): every set complete and sound, mean .957. Tried
// after and no better beyond the noise (three at once, the better of each pair of seeds,
// then every run): exploring 70 % or 90 % of the time instead of 80 % (seeds 0 and 1: .9696
// and .9664 against .9691); while compressing, a patience of 100 rounds and five strikes, or
// 25 and three, instead of 50 and four (seeds 2 and 3: .9697 and .9697 against .9696); the
// cut shrinking geometrically instead of steadily, or steadily from 0.2 % (seeds 0 and 1:
// .9670 and .9679 against .9672). The kept engine's seeds 0 and 1 over three such runs:
// .9707, .9691, .9672.
// 2027-01-01, morning (twelve runs at once): the collision test of two pieces whose
// circles do not meet asked the middle and the end of every edge in the common box whether
// it lies in the other piece (11.7 % of a swim run in the point test); when no two edges
// cross or touch it now asks one point of each ring, and the edges are looked for a hair
// beyond the common box (an edge along its border could fall a rounding outside it, and
// then only the point tests saw the overlap). On swim the markers stay byte-identical at
// 30 rounds in 30 % less time; on the straight-edged sets the searches draw apart. The
// same runs both ways, both at once, the better of each pair of seeds (then every run's
// mean): seeds 0 and 1 .9696 and .9723, 2 and 3 .9694 and .9728 (.9654 and .9678 over the
// four), 4 and 5 .9677 and .9717, 6 and 7 .9677 and .9664 (.9648 and .9650); over the
// eight seeds .9686 and .9708. Seeds 8 and 9 .9696 and .9700, 10 and 11 .9679 and .9705
// (.9661 and .9664); over twelve seeds .9687 and .9706. The lowest set of each pair:
// jakobs2 .934, .947, .936, swim .928, .939, .930 before; swim .942, .947, .940, .928,
// jakobs2 .932, .931 after. After: 20 s, seeds 0-3, the better of each pair .960 and .958
// (every run .9552); scaled copies with every demand doubled (20 s, seed 0) every set
// complete and sound, mean .953; garments.json at 5 s, seeds 0-3: 84.23, 84.52, 84.23,
// 84.23 %; seed 0 at 60 s and 300 s, both at once: albano 88.14 and 88.30 %, dagli 86.56
// and 87.81, fu 89.25 and 91.70, jakobs1 89.08 both, jakobs2 80.40 and 83.78, mao 83.45 and
// 84.67, marques 89.32 and 89.92, shirts 88.34 and 88.35, swim 75.22 and 75.36, trousers
// 90.11 and 90.69: above at 300 s on nine sets (jakobs1 at the best known); means .964 and
// .975. Every layout sound (shapely). Not kept: each circle's pairs summed two
// at a time with those out of reach masked (as on 2026-12-31, no faster: 10 % faster on deep
// overlaps, 4-10 % slower near contact, replayed on 20,000 placements of garment pieces);
// a box test before each pair of edges in the collision test (byte-identical markers, the
// same time within the noise); 20 circles a piece instead of 24 (seeds 0-3, both at once:
// .9662 and .9674 against .9669 and .9730). The kept engine's seeds 0 and 1 over two such
// runs: .9723 and .9669 (jakobs2 .917 in the second).
// 2027-01-01, forenoon (fourteen runs at once): traces of jakobs2 (60 s, seeds 0-3) reach
// 24.00-24.06 at 8 % to 30 % of the shrinking's time; seeds 0 and 1 stay there to the end
// (compressing takes seed 0 to 23.98), seeds 2 and 3 pass it at 30 % and 39 % (23.63 and
// 23.00 at the end). Tried and no better beyond the noise, 60 s, seeds 0-7, both at once,
// the better of each pair of seeds (then every run's mean): (1) the cut closing up the
// pieces whose box's middle lies beyond its line, not only those wholly beyond it: .9671,
// .9684, .9678, .9665 against .9665, .9732, .9717, .9659 (.9645 and .9656); (2) exploring
// started afresh once its marker had not shortened for 15 % of the time (until half of it),
// every loose piece anywhere in any allowed turn on a strip 1.3 times the best, worked down
// as a trail of its own that becomes the best once shorter: .9715, .9715, .9685, .9648
// against .9674, .9726, .9708, .9661 (.9644 and .9651; jakobs2 .930 both, swim .926 against
// .934). The control's lowest set of each pair over those two runs: jakobs2 .917 and .917,
// swim .949 and .950, .939 and .939, jakobs2 .925 and swim .928. (3) The two large pieces
// a disturbance exchanges taking each other's turn where allowed, not only the other's
// place: .9668, .9689, .9671, .9669 against .9673, .9724, .9731, .9653 (.9640 and .9657).
// The control's pairs over its three runs: .9665-.9674, .9724-.9732, .9708-.9731,
// .9653-.9661 (seeds 0 and 1, 2 and 3, 4 and 5, 6 and 7), mean .9694. (4) 32 circles for
// outlines of more than 20 points (only swim has such pieces, five of its ten), 24 for the
// rest: swim, seeds 0-13, both at once, the better of each pair .9371 against .9394 (every
// run .9312 and .9345; the control's pairs .943, .948, .939, .929, .937, .945, .936).
// 2027-01-01, noon (fourteen runs at once, load 14): the control over seeds 0-15, the
// better of each pair: .9689, .9719, .9718, .9655, .9683, .9704, .9692, .9668, mean .9691
// (every run .9654); the lowest set of each pair jakobs2 .930, .951, swim .939, jakobs2
// .925, .932, .931, swim .939, .922 (jakobs2 from seeds 0 and 1 .930 today, .917 in the
// three runs before). Tried beside it and no better beyond the noise: (1) a first cut of
// 0.2 % instead of 0.5 % (seeds 0-7: .9665, .9707, .9698, .9681; every run .9656 against
// .9656; swim .927 against .935); (2) a first cut of 0.1 % (.9714, .9678, .9682, .9650;
// .9641); (3) the research engine's patience, 200 rounds and three strikes while exploring
// and 100 and five while compressing, in place of 50 and four throughout (seeds 0-15:
// .9691, .9658, .9696, .9660, .9656, .9695, .9683, .9719, mean .9682; every run .9648;
// jakobs2 .917 from two pairs of eight); (4) snapping reaching a quarter of the piece's
// smaller side and 8 lines an axis instead of a tenth and 5 (seeds 0-15: .9688, .9685,
// .9706, .9676, .9719, .9664, .9671, .9686, mean .9687; every run .9656; jakobs2's every
// run .934 against .931, the floor missed in two pairs as the control's); (5) the large
// pieces a disturbance exchanges being those of at least half the largest one's area, as
// the research engine takes them, instead of the largest that make half the area (seeds
// 0-15: .9697, .9656, .9680, .9680, .9679, .9684, .9692, .9710, mean .9685; every run
// .9650; the floor missed in two pairs). Every layout sound (shapely).
// 2027-01-01, afternoon (fourteen runs at once): below 40 pieces, where only the quick methods run
// before the shrinking, they now get 15 % of the time (2 s at least, 15 s at most) instead of 30 %
// (3 s, 30 s); from 40 pieces, where the staged search runs, the share stays. 60 s, seeds 0-15, the
// better of each pair, control then the 15 % for every set then the kept rule: .9710, .9717, .9723,
// .9662, .9682, .9707, .9692, .9685, mean .9697 (every run .9659); .9691, .9728, .9735, .9687,
// .9695, .9684, .9694, .9730, mean .9705 (.9671); .9706, .9715, .9732, .9676, .9703, .9704, .9698,
// .9705, mean .9705 (.9670). jakobs2's every run .932, .937, .938: at 24 (80.40-80.63 %) from five
// seeds of sixteen in the control, three with 15 % for every set and three with the kept rule.
// swim, the same in the control and the kept rule, came out .935 and .931 (the spread of sixteen
// seeds), .930 with 15 % for every set; the lowest set of each pair in the kept rule swim .942,
// .934, .939, .929, .937, jakobs2 .931, swim .937, .920 (the control: swim .941, jakobs2 .951, swim
// .942, jakobs2 .924, .932, .931, swim .937, jakobs2 .934). The rule keeps the staged search's time
// for the large sets, whose complete markers come from it: scaled copies with every demand doubled
// (20 s, seed 0) every set complete and sound, mean .955. 20 s, seeds 0-3: .9615, .9634 against
// .9603, .9588 (every run .9578 against .9561). garments.json at 5 s, seeds 0-6: 84.23 to 85.07 %
// (mean 84.52) against 84.23 to 85.22 % (84.51). 300 s against 60 s with the kept rule (seed 0, ten
// runs at once): above on eight sets of ten (albano .980 and .983, dagli .962 and .971, fu .966 and
// .995, jakobs2 .933 and .955, mao .961 and .979, marques .971 and .977, swim .943 and .944,
// trousers .973 and .981; jakobs1 at the best known both times, shirts 88.36 and 88.35 %), means
// .966 and .976. Tried and not kept: from 40 pieces, 45 % of the time for the methods (3 s at
// least, 45 s at most) instead of 30 %: swim and shirts, seeds 0-15, both at once, every run's mean
// 74.23 % against 74.47 % and 87.94 % against 87.94 %. Every layout sound (shapely).
// 2027-01-01, evening (twelve runs at once, swim alone, seeds 0-15, four arms at a time, each
// with its control; every run's mean): tried and no better beyond the noise, the controls .9328,
// .9334, .9321 and .9335: 30 and 15 samples a move anywhere and about the piece instead of 50
// and 25 (.9293), 80 and 40 (.9280), 25 and 50 (.9291); the deepest pair's weight growing 3
// times a round instead of 2 (.9233), from 1.1 to 1.6 (.9283); relaxing by 0.9 instead of
// 0.95 (.9276); five samples refined instead of three (.9281); ten failures at a length
// before the cut halves instead of six (.9335); three strikes (.9295) or six (.9298) instead
// of four; a patience of 35 rounds (.9320); 28 circles a piece (.9297). The kept engine then,
// ten sets at 60 s: one core, seeds 0-3 (fourteen runs at once), the better of each pair .9716
// and .9733 (swim .941 and .950 the lowest), every run .9683; four cores (--threads 4, seeds 0
// and 1, three runs at once) .9760 (swim .942), every run .9723. Every layout sound (shapely).
// Later (the same runs): a separation that works on at the same length from a failed marker now
// keeps the pair weights the failures grew instead of setting them back to 1. Swim alone, seeds
// 0-15, three controls and three runs with the weights kept: every run .9335, .9351, .9331 and
// .9342, .9353, .9347; the better of each pair .9399, .9385, .9362 and .9393, .9417, .9408 (below
// .93 in two, one and two pairs of eight and in one, none, none). Ten sets, seeds 0-7, both at once:
// the better of each pair .9690, .9726, .9740, .9679 and .9716, .9708, .9750, .9720 (every run
// .9675 and .9688; the lowest set jakobs2 .935, swim .949, .941, .931 and swim .936, .937, .946,
// .938). garments.json at 5 s, seeds 0-5: 84.23 to 86.21 %. Every layout sound (shapely).
// 2027-01-01, night: the separation's inner loop made faster again with the same results. The
// measure culls a's circles by the box of b's near ones (each grown by twice its radius) and
// b's by the reach of a's circles (kept with the shape), the first rough cull runs four circles
// at a time in single precision in the shape's own frame (grown far past its roundings), and a
// pair's share is picked without a branch; the collision test skips edges whose boxes lie apart
// and writes its edges in place (an edge built aside and copied in stalled on its read back);
// the cost finds the pieces a place meets two boxes at a time into a bit set. With --rounds the
// markers stay byte-identical (six sets at 20 rounds from seed 0, four sets at 10 rounds from
// seeds 0 and 1). CPU of whole runs at 20 rounds (seed 0, each pinned to a core), before and
// after: swim 13.57 and 9.77 s (28 % less), mao 9.74 and 7.45, jakobs2 4.37 and 3.50, shirts
// 9.26 and 7.46, marques 5.29 and 4.31, trousers 17.22 and 14.35; the measure alone
// (BM_OverlapMeasure) 596 and 382 ns. Tried and no faster: the reach test in single precision
// (2 % slower), pairs' shares two at a time (0-4 %), the whole reach and share loop branch-free
// (7 % slower), a's near circles culling b's a second time (6 % slower), the hits gathered
// branch-free and measured in batches (the same), single-precision roots (1-3 %, results
// changed), the neighbour that failed the last place asked first (moves a second the same).
// 60 s, seeds 0-7, before and after both at once (fourteen runs at once), the better of each
// pair then every run: .9736 (.9699) and .9751 (.9716); swim .9413 and .9483 (every run .9360
// and .9416), jakobs2 .9472 and .9499, shirts .9687 and .9717, dagli .9700 and .9719; the lowest
// pair jakobs2 and swim .937 before, jakobs2 .937 and swim .947 after. Swim alone, seeds 0-15
// (with the culls and the rough cull only): every run .9377 and .9426, the better of each pair
// .9420 and .9469. Tried after on swim (seeds 0-15, the control .9423 every run): two samples
// refined instead of three (.9362), the coarse descent down to a twenty-fifth instead of a
// fiftieth (.9386), a patience of 70 rounds (.9366). Before the change, beside its control
// (.9376): a first cut of 0.2 % (.9348) or 0.1 % (.9314) instead of 0.5 %, the cut halved after
// three failures instead of six (.9349).
// The kept engine then: 20 s, seeds 0-3 (fourteen runs at once), the better of each pair .9670
// (every run .9623; before the change .961); 300 s, seed 0 (ten at once): albano .988, dagli .976,
// fu .995, jakobs1 .998, jakobs2 .977, mao .991, marques .987, shirts .966, swim .953, trousers
// .976, mean .981, above seed 0 at 60 s on eight sets (fu the same 91.93 %, jakobs1 at the best
// known); four cores (--threads 4, seeds 0 and 1, three runs at once) .9782 (every run .9752, swim
// .951, jakobs2 .961). Scaled copies with every demand doubled (--scaled 30000 --copies 2, 20 s,
// seed 0): every set complete and sound, mean .959. The sample garments and interlocking pieces
// scaled the same way with four turns (20 s, seeds 0 and 1): garments four times over (72 pieces)
// 87.88 %, eight times over (144 pieces) 86.36 %, interlock four times over (160 pieces) 81.83 %,
// every marker complete and sound; every run ended within 0.992 of its limit. jakobs2 and swim,
// seeds 0-15 (fourteen runs at once): the better of each pair .9497 and .9466 (every run .9457 and
// .9407), the lowest pair .937 and .942; seeds 16-31: .9547 and .9410 (every run .9469 and
// .9380), the lowest pair .943 and .929 (one swim pair of eight below .93, by a thousandth).
// Fewer circles a piece, cheaper to measure (swim, seeds 0-15, every run, the control .9413): 20
// (.9366) and 16 (.9348).
// garments.json at 5 s, seeds 0-5: 84.27 to 85.93 %.
// 2027-01-02: the engine's outline holds each item whole and a billionth of the strip clear,
// and a method's marker counts only when the items laid by the written placements share no
// interior and keep to the strip (exact). 5 s, seeds 0-3, six runs at once, the better of each
// pair before and after: albano .970 and .973, dagli .945 and .949, fu .968 and .964, jakobs1
// .985 and .972, jakobs2 .917 and .917, mao .966 and .959, marques .964 and .964, shirts .930 and
// .958, swim .921 and .926, trousers .969 and .967, mean .867 and .868; the sound runs' mean
// density 84.17 % (35 of 40) and 84.38 % (40 of 40): before, 5 of 40 had pieces sharing 1e-15
// to 6e-15 of area as shapely laid them (jakobs1 twice, shirts three times). large-80 gives no
// marker at 5 s before and after.
// 2027-01-02, morning (one core a run, four at once pinned by --cores, load 12-30 on 15 cores:
// a run had 0.78-0.99 of its core): every run counted, density / best known, seeds 0-3. At 60 s
// albano .978 .981 .984 .980, dagli .970 .962 .971 .955, fu .975 .972 .976 .976, jakobs1 .998 x4,
// jakobs2 .917 .924 .917 .922, mao .961 .962 .964 .973, marques .979 .976 .973 .967, shirts .969
// .970 .965 .971, swim .942 .933 .941 .927, trousers .979 .975 .974 .976; mean .966, lowest
// jakobs2 .917 (large-80 .931 .929 .924 .919). At 300 s albano .991 .984 .988 .991, dagli .977
// .978 .965 .979, fu .978 .978 .984 .987, jakobs1 .998 x4, jakobs2 .917 .917 .938 .917, mao .996
// .971 .979 .978, marques .982 .976 .977 .979, shirts .975 .974 .973 .973, swim .960 .950 .946
// .939, trousers .982 .982 .981 .978; mean .973, every set's mean above its 60 s one (jakobs2
// .922 against .920: three seeds of four at the wall of 24 at both). Every layout sound
// (shapely); every run within 0.992 of its limit. Methods' markers refused as written, at 300
// s: the strategies' on jakobs2, fu, shirts and marques (on jakobs2 the rectangles', one
// piece fitted exactly between two, and matching's, an overlap of 4e-7); a marker refused by a
// rounding is now mended (SeparateTouching), which on a strip as high as its pieces (garments
// at 40 with four turns) gives the whole marker, 74.48 % at 5 s, where every complete one was
// refused (12 of 18 pieces). Tried and not kept: the shrinking started again from the methods'
// marker after 8 s (or a fifth of its time) without a shorter one, 60 s, seeds 0-3, before
// and after: jakobs2 .920 and .925, swim .936 and .932, dagli .965 and .961, mao .965 and .965.
// With the mending, 60 s again (a run had 0.63-0.99 of its core, 0.83 on the mean): mean .965,
// jakobs2 .917 .924 .941 .917, swim .940 .931 .937 .929, dagli .970 .947 .966 .954; the same
// methods' markers refused, none of them mended (on jakobs2 a piece fitted exactly between
// two, and an overlap of 4e-7).
// 2027-01-02, later: no hair around the pieces (a billionth of the strip had made every exact
// fit of straight-edged pieces an overlap: a piece in a notch of just its width, two triangles
// making a square; the tests' two-piece markers of 16 and 20 are now 10), and the strip
// shrinking keeps only markers the checker takes
// (mended where a rounding is all that keeps it from them; on jakobs2 every one it was asked
// about was taken as written). One core a run, four at once pinned by --cores, load 6-14, a
// run's share of its core 0.74-1.00 (mean 0.94); every run counted, density / best known, seeds
// 0-3, 60 s: albano .986 .983 .988 .976, dagli .961 .972 .970 .977, fu .995 .978 .992 .979,
// jakobs1 .998 x4, jakobs2 .956 .932 .956 .941, mao .980 .977 .975 .960, marques .987 .975
// .972 .982, shirts .964 .974 .967 .968, swim .938 .945 .933 .958, trousers .976 .975 .985
// .975; mean .9725 (before .966; jakobs2 .946 against .920, swim .943 against .936), large-80
// .939 .932 .955 .910. Seeds 4-7 (one run at once): jakobs2 .956 .972 .949 .938, swim .959
// .935 .949 .942. The same binary with the hair and without, both alike, seeds 0-3: jakobs2
// .917 .929 .917 .917 and .956 .932 .956 .941, swim .942 .932 .938 .927 and .937 .946 .934
// .958. Scaled copies with every demand doubled (--scaled 30000 --copies 2, 20 s, seed 0):
// every set complete and sound, mean .965 (before .959). garments, sharp and interlock at
// 5 s, seeds 0-3, before and after: 84.60 and 84.90 %, 78.56 and 78.98 %, 78.88 and 80.39 %
// on the mean. Where swim's time goes (perf, 30 s): 43 % the overlap measure of circles, 10 %
// the collision test of the outlines, 5 % picking the circles near the other box, 4.5 % the
// edges meeting the common box, 2 % the point test, the methods' rasters about a tenth: a
// coarser outline would save at most the sixth the outline tests take, and the inflated
// simplification that drops concave points costs its area in density (swim's 960 points
// become 894 for 0.1 % of area, 741 for 1 %). Tried and no better beyond the noise: the
// snap onto a neighbour's line with no clearance (jakobs2 seeds 0-7 .956 .951 .932 .956
// .956 .956 .932 .956 against .956 .932 .956 .941 .956 .972 .949 .938), 15 % of the time for
// the methods from 40 pieces too (swim seeds 0-3 .938 .924 .935 .958).
// 300 s, seeds 0-3, three runs at once on cores 12-14 and trousers on core 11, beside another
// tool's benchmarks pinned to cores 12 and 13 (a run's share of its core 0.29-1.00: dagli seed
// 2 0.53, fu 2 0.34, jakobs1 0 0.67, 2 0.32, 3 0.31, jakobs2 1 0.47, 3 0.34, mao 0 0.33, 2
// 0.38, 3 0.63, marques 1 0.40, trousers 0.75 0.29 0.50 0.56, the rest 0.93-1.00): albano .985
// .993 .990 .990, dagli .977 .973 .975 .985, fu .995 .993 .995 .988, jakobs1 .998 x4, jakobs2
// .977 .956 .987 .956, mao .976 .977 .975 .985, marques .987 .979 .980 .982, shirts .970 .978
// .973 .975, swim .962 .950 .944 .955, trousers .979 .979 .983 .984; mean .9795 (before
// .973), lowest swim .944; every set's mean above its 60 s one (jakobs1 at the best known
// both times), every run above .94. Every layout sound (shapely).
// 2027-01-02, evening: a separation is over only when no two pieces share interior to the
// last digit (before, one the engine's relation called apart was refused as written and its
// length given up: at 30 s, seed 1, shirts 9 of 31 separations, jakobs2 3 of 15, dagli 2 of
// 14, swim none). One core a run, four at once pinned to cores 11-14, the machine loaded 10-15
// on 15 cores; every run counted, density / best known, seeds 0-3. 60 s before: albano .986
// .983 .987 .976, dagli .962 .968 .968 .979, fu .995 .978 .992 .990, jakobs1 .998 x4, jakobs2
// .956 .936 .956 .943, mao .971 .977 .975 .961, marques .987 .975 .972 .982, shirts .963 .979
// .968 .964, swim .938 .946 .934 .958, trousers .975 .974 .974 .972; mean .9723, lowest .934
// (a run's share of its core 0.53-1.00). After: albano .985 .983 .987 .976, dagli .977 .976
// .959 .964, fu .981 .978 .979 .985, jakobs1 .998 x4, jakobs2 .953 .932 .956 .917, mao .971
// .977 .975 .960, marques .987 .976 .989 .982, shirts .969 .971 .967 .971, swim .937 .941
// .932 .938, trousers .974 .982 .975 .979; mean .9709, lowest .917 (shares 0.19-1.00: jakobs2
// seed 3 had 0.27 of its core, fu 2 0.24, jakobs1 3 0.19). Again later (shares 0.98-1.00):
// albano .985 .983 .988 .976, dagli .974 .976 .964 .964, fu .981 .978 .992 .984, jakobs1 .998
// x4, jakobs2 .956 .932 .956 .956, mao .971 .977 .975 .960, marques .987 .976 .989 .982, shirts
// .969 .970 .972 .967, swim .937 .951 .933 .956, trousers .976 .979 .976 .977; mean .9730,
// lowest jakobs2 .932 and swim .933. swim, which
// never met such a pair, moved by as much as .958 to .938 on seed 3: the clock's share alone
// spreads a run by two points. 300 s after (shares 0.54-1.00, mean 0.96): albano .985 .993
// .991 .990, dagli .977 .988 .971 .991, fu .997 .993 .995 .988, jakobs1 .998 x4, jakobs2 .956
// .956 .956 .957, mao .990 .977 .997 .985, marques .987 .979 .989 .982, shirts .972 .978 .974
// .985, swim .964 .950 .949 .955, trousers .986 .987 .986 .988; mean .9810 (before .9795),
// lowest swim .949; every set's mean above its 60 s one but jakobs1 (at .998 both times).
// jakobs2 now stands at 23.0 from every seed at 300 s (best known 22). garments, sharp and
// interlock at 5 s, seeds 0-3, the mean before and after: 85.11 and 85.12 %, 79.24 and
// 79.27 %, 80.53 and 81.37 %. Every layout sound (shapely). Tried and not kept: a pair
// found a rounding into each other parted by moving one piece 1 to 1,000 clearances along an
// axis (on dagli it parted 3 of 195 such pairs in 30 s; 60 s mean .9727), the circles'
// shares worked out side by side for every pair (the measure 10 % slower: few pairs are
// within reach), a single-precision pass culling the pairs out of reach before the test in
// double (14 % slower), the piece that took the last place past its cutoff measured first
// (3 % fewer measures, 3.6 a place).
// 2027-01-02, afternoon (one core a run, three at once pinned to cores 12-14, other builds
// beside them; every run counted, density / best known, seeds 0-3, 60 s): tried, none kept.
// One overlap measure in six (swim, jakobs2, shirts, 30 s) finds the outlines colliding
// where no circles meet: they all weigh the floor. The deepest corner's depth counted there
// for pieces of at most 12 points (times the smaller largest radius): albano .981 .975 .982
// .978, dagli .972 .968 .958 .977, fu .988 .974 .979 .976, jakobs1 .998 x4, jakobs2 .957 .917
// .977 .978, mao .961 .960 .961 .959, marques .976 .971 .983 .970, shirts .971 .967 .965 .970,
// swim .921 .926 .946 .948, trousers .974 .978 .984 .982; mean .9700. jakobs2 went past its
// wall at 23 (22.5 from two seeds, 22.4 in a run before; never at 300 s without it) but mao
// stopped at .960 from every seed. Counted also where circles meet (no weight lost when
// they come to meet): albano .978 .976 .979 .973, dagli .980 .971 .974 .953, fu .985 .995
// .980 .985, jakobs1 .998 x4, jakobs2 .967 .960 .932 .947, mao .961 .968 .973 .970, marques
// .972 .973 .969 .982, shirts .962 .967 .978 .975, swim .943 .935 .931 .955, trousers .977
// .988 .982 .975; mean .9715 (albano and marques a point below, in both arms). On swim alone
// (same afternoon, unchanged engine .938 .941 .933 .958): 16 circles instead of 24 .937 .933
// .946 .943, the methods' 9 s of the small orders .937 .946 .935 .959, halving the exploring
// cut after 3 failures instead of 6 .938 .933 .951 .952, compressing from 0.6 of the time
// instead of 0.8 .937 .947 .934 .945: all within the two points a run swings by. A 60 s
// jakobs2 run spends 10-17 s at 24.0 and the rest failing 0.05-0.5 % cuts below 23.6 or
// 23.0; the run that ends at 23.6 gets there by a 0.06 % cut that happened to separate.
// 2027-01-02, late afternoon (one core a run, three at once pinned to cores 12-14, other builds and
// tests beside them, load 6-15; every run counted, density / best known, seeds 0-3, 60 s). The
// control: albano .985 .983 .987 .976, dagli .977 .976 .959 .964, fu .981 .978 .992 .988, jakobs1
// .998 x4, jakobs2 .953 .932 .956 .956, mao .971 .977 .975 .960, marques .987 .976 .989 .982,
// shirts .969 .971 .967 .971, swim .937 .951 .933 .943, trousers .975 .979 .975 .978; mean .9726.
// Kept: where every loose piece's larger side is at most a quarter of the strip's height (jakobs1
// and jakobs2 of the ten; every other set and the sample markers nest the same markers with
// --rounds), a corner poked into a neighbour where no circles meet weighs its depth, and a search
// failing at its smallest cut changes measure every six failures. jakobs2 in two runs .956 .940
// .978 .981, .956 .952 .974 .956 (the ten sets with it: albano .985 .983 .988 .976, dagli .970 .976
// .959 .964, fu .981 .978 .992 .979, jakobs1 .998 x4, mao .961 .977 .975 .960, marques .987 .976
// .976 .981, shirts .966 .971 .966 .968, swim .936 .945 .926 .943, trousers .972 .982 .974 .976;
// mean .9720, the unchanged sets a point either way of the control: mao seed 0 had 0.82 of its
// core) and, with the depth throughout but no change of measure, .956 .917 .978 .979 (the ten sets'
// mean .9740) and .956 .956 .978 .982. jakobs2's mean .949 -> .958-.968; 22.4-22.5 from one or two
// seeds of four, where 23.0 was the wall at 60 and 300 s. Tried and not kept: the depth for every
// set, pieces of any number of points: albano .980 .976 .980 .978, dagli .972 .972 .958 .976, fu
// .988 .974 .979 .978, jakobs2 .956 .956 .978 .982, mao .960 .959 .961 .961, marques .976 .971 .983
// .970, shirts .970 .966 .966 .971, swim .922 .925 .932 .951, trousers .973 .975 .975 .975, mean
// .9705: as with at most 12 points before, albano, fu, mao and marques lose what jakobs2 gains, and
// swim loses too. The depth only once the search had failed six times at its smallest cut (albano,
// jakobs2, mao): .985 .983 .988 .976, .953 .932 .956 .956, .959 .977 .975 .960 (no change). The
// circles' least radius a twentieth of the first instead of a tenth (swim .941 .931 .931 .940) or a
// fifth (swim seed 0 .927, stopped there). Two circle pairs' shares worked out side by side in the
// measure (the same markers): 6-8 % slower (CPU at 20 rounds, seed 0, twice each: swim 6.26-6.31 s
// -> 6.75-6.76, mao 4.72-4.83 -> 5.10-5.12, shirts 17.2-17.7 -> 18.6-18.7). Where the measure's
// time goes on swim (20 rounds): 28 million calls, 89 % past the box test, 7 of a's circles and 10
// of b's within reach a call, 1.5 pairs within reach per circle of a (15 % of those tested); half
// the calls meet no circles and ask the outline test, which finds a collision in 28 % of them. By
// the step of a move: samples anywhere 30 %, about the piece 12 %, the coarse descents 35 %, the
// fine one 11 %. jakobs2 at 300 s with the kept engine (the same cores): .961 .966 .978 .971 (mean
// .969, before .956 .956 .956 .957), above its 60 s figure; 22.9 at the worst.
// 2027-01-02, late afternoon: the overlap measure made faster with the same values to the last
// digit. Where swim's measures went (20 rounds, seed 0, 28 million calls): a tenth ended at the
// boxes, 17 % at the bound, 25 % summed every pair with circles meeting, 35 % found no circles
// meeting and the outlines apart (a third of the measure's time, half of it the collision
// test), 14 % no circles meeting and the outlines colliding. Of the apart ones 46 % are parted
// by a line along one of sixteen directions; they now end before the circles are asked, and
// two pairs' shares take one root and one division. With --rounds every marker byte-identical
// (ten sets at 10 rounds from seeds 0 and 1, swim at 20); CPU before and after (three at once
// on cores 8-10, rotated): swim 7.76 and 7.07 s, shirts 20.96 and 19.85, jakobs2 (40 rounds)
// 14.32 and 13.35. 60 s, seeds 0-3 (three at once pinned to cores 8-10, a run's share of its
// core 1.00; other helpers' builds and benchmarks on the other cores): albano .985 .984 .987
// .976, dagli .969 .976 .972 .964, fu .981 .978 .992 .979, jakobs1 .998 x4, jakobs2 .955 .932
// .956 .942, mao .976 .977 .975 .960, marques .987 .976 .989 .980, shirts .971 .970 .968 .965,
// swim .939 .946 .937 .958, trousers .973 .979 .979 .977; mean .9726 (before .9730), large-80
// .935 .929 .954 .922: a tenth more moves changes nothing beyond the two points a run swings
// by. Tried and no faster, the same values: the shares held back until a pair may cut into
// each other (none needed where the outlines are apart; 6 % slower), the edges' boxes by runs
// of eight before the edges (2 % slower), the engine built with -O3 (7.19 against 7.07 s), the
// sixteen directions turned off the axes by half a step (7.11). Counted, not built: a lower
// bound from the largest 2, 4 or 8 circles of each pair proves the cutoff before the measures
// for 22, 43 and 76 % of the samples' costs that reach it, 8, 14 and 30 % of the coarse
// descents' and under 3 % of the fine ones', at about the price of the measures it would save.
// 2027-01-02, evening (one core a run, three at once pinned to cores 11-13, other helpers'
// tests and nests on the other cores, load 7-11; every run counted, density / best known,
// seeds 0-3, 60 s). Mended: a search that laid every piece but whose marker was refused as
// written (pieces sharing area after the packer) counted as cut short of the order, so the
// searches after it were skipped ("no time left"): on shirts from seed 0 the run by time's
// refused 83.90 % left the staged and three-slot searches out and the shrinking began from
// the rectangle fill's 70.78 %; trousers from seed 3 the same. Now only a search that left
// pieces out stops the ones after it (shirts seed 0: staged 83.92 %, three-slot 84.19 %,
// shrinking from the latter). Only runs with such a refusal change. With it: albano .985
// .983 .987 .976, dagli .979 .976 .959 .964, fu .981 .978 .992 .984, jakobs1 .998 x4, jakobs2
// .956 .940 .978 .980, mao .971 .977 .975 .960, marques .987 .976 .989 .982, shirts .974 .971
// .968 .969, swim .938 .946 .933 .958, trousers .975 .979 .978 .978; mean .9745 (a run's share
// of its core 0.97-1.00; the sets whose path did not change moved by the clock alone: jakobs2
// seeds 1 and 3 .952/.956 in the last control). The two changed runs: shirts seed 0 .966 ->
// .974 (.977 in a second run), trousers seed 3 .976 -> .978 (.987). garments, sharp and
// interlock at 5 s, seeds 0-3, before and after: the same path (only the rectangle fill with
// lattice blocks refused on interlock), 85.15 and 84.96 %, 79.42 and 79.33 %, 81.41 and
// 81.32 % on the mean (the clock's spread of 5 s runs).
// Where the weak runs lose (traces of every separation, 60 s): mao from every seed reaches
// 1769.34 (a 0.125 % cut of the methods' 1771.55, the same from every seed) at 14-16 % of the
// shrinking; seeds 0 and 1 pass it at 61 % and 18 % and then fall fast (1759.6, 1750.8 at
// once) to 1746.6 and 1737.2; seed 3 stops at 1768.23 from 40 % to 97 %, its compressing cuts
// of 0.1-0.01 % failing with a least overlap about 7,000 time after time. dagli seed 2 stays
// at 58.65-58.69 from 11 % to 80 % (seed 1: 58.07 by 12 %, 57.49 by 62 %). After each
// success at a small cut exploring goes back to 0.5 % and fails 24 times (35-40 % of the
// time) before it is at 0.05 % again, but where the large cuts pass they gain the most a
// round (dagli seed 2 1.9e-6 of the length a round at 0.5 %, 3.4e-7 at 0.0625 %, none at
// 0.25 and 0.125 %). At one length the first failure (a fresh cut) ends with a least overlap
// far below the disturbed ones' (dagli 0.6-0.9 against 3-35; mao 7,400-16,500 against
// 20,000-120,000). Tried and not kept (seeds 0-3 beside the control above unless said):
// (1) every other failure at a length worked on from the best marker cut afresh at the same
// length instead of a disturbed failed marker: dagli .971 .969 .964 .966, mao .962 .966
// .961 .965, shirts .968 .975 .970 .969. (2) The disturbance's second piece one of the three
// large pieces nearest the first in area (of another shape) instead of any large one: dagli
// .967 .967 .969 .949 (a share of its core 0.51 for the last), mao .961 .968 .970 .968,
// shirts .977 .964 .964 .970. (3) Below 40 pieces two searches from the methods' marker, a
// world and a seed each, taking turns a separation at a time until 30 % of the time (on
// while level, up to 50 %), the shorter going on alone: albano .980 .980 .987 .981, dagli
// .964 .972 .959 .973, fu .981 .995 .992 .985, jakobs2 .956 .956 .978 .956, mao .960 .977 .975
// .960, marques .976 .976 .976 .982 (shares 0.53-1.00); seeds 4-7 albano .993 .986 .975 .978,
// dagli .973 .971 .966 .970, fu .995 .994 .983 .995, jakobs2 .956 .956 .948 .938, mao .966
// .986 .968 .972, marques .976 .981 .974 .970 against the control's albano .975 .986 .987
// .989, dagli .974 .982 .972 .972, fu .995 .994 .979 .995, jakobs2 .978 .956 .947 .956, mao
// .966 .979 .974 .966, marques .976 .980 .974 .974: the six sets' mean over seeds 0-7 .9740
// against .9760. Where both racers stand at the common wall when the race ends (mao 1769.34)
// it cannot tell them apart, and the winner's lost time costs the steady sets.
// 2027-01-02, night (swim alone, 60 s, one core a run, three at once pinned to cores 8-10, a run's
// share of its core 1.00, load 6-14 on the other cores; every run counted, density / best known).
// Traces of the shrinking, seeds 0, 2 and 3 (.937, .933, .958): the methods take 17.4 s for a start
// of 69.4 %, which the shrinking passes within a second from any complete marker; of its 42 s,
// first tries at a new length 2.9 + 11.3 s, 2.8 + 6.3 s, 1.8 + 12.7 s (those that separated + those
// that failed), retries from a disturbed failed marker 2.3 + 25.5, 1.7 + 31.2, 4.7 + 22.8 s (2 of
// 16, 2 of 21 and 5 of 17 separated): retries take 60-75 % of the time. A retry that separated took
// 294 to 654 rounds, one that failed 253 to 1,032 (0.3 to 3 s). Once the marker is dense a first
// try at a cut of 0.5 % fails, ending with one pair a hair into each other (least overlap 1-3e4
// over two pieces: the floor of two swim pieces, outlines crossing where no circles meet); the
// retry, two large pieces of unlike area exchanged, starts at 8e5-9e5 and ends with 6 to 21 pieces
// overlapping. The good seed is ahead by its exploring: 5833 at 25 s of the 42 against 5973 at 29
// s; compressing then gives both 0.6-0.9 %, its first cuts of 0.1 % separating seven times running
// in 0.15 s at lengths the exploring's 0.5 % had failed at for 9 s. The control, seeds 0-29: .936
// .946 .941 .958 .960 .930, .948 .931 .953 .950 .943 .931, .944 .940 .937 .945 .945 .935, .942 .936
// .947 .930 .958 .945, .954 .949 .946 .950 .927 .937; mean .9432, 10 of 30 below .94: the spread of
// seeds, not of the clock, is what leaves a run below .94. Tried and no better (seeds 0-5 unless
// said; the control's .9453): (1) the disturbance exchanging a piece still overlapping in the
// failed marker with a large one (.936 .933 .946 .952 .943 .928, .9395); (2) the same with one of
// unlike shape within 30 % of its area, over seeds 0-29 .940 .937 .941 .963 .953 .939, .949 .949
// .941 .938 .952 .938, .941 .964 .930 .948 .958 .947, .944 .937 .940 .930 .935 .950, .943 .938 .933
// .937 .937 .937 (.9430 against .9432; 13 of 30 below .94): its retries start at half the overlap
// and end with 2 to 4 pieces overlapping, but separate no more often (3 of 20 and 3 of 25); (3) in
// place of the exchange, the piece of most overlap laid at the least weighted overlap of 400
// samples anywhere away from its place (seeds 0-11 .950 .941 .945 .921 .957 .930, .938 .941 .941
// .936 .952 .948; .9416 against .9441); (4) every second retry at a length from the best marker,
// disturbed and cut anew (seeds 0-17 .943 .945 .942 .943 .946 .950, .938 .946 .934 .946 .935 .931,
// .938 .944 .940 .942 .949 .939; .9417 against .9431), every retry so (.944 .932 .952 .958 .945
// .936, .9445), (4) with (2) (seeds 0-11 .939 .944 .945 .951 .940 .935, .940 .937 .942 .947 .951
// .922; .9411); (5) retries given up at 700 rounds (.934 .933 .949 .937 .948 .939, .9401); (6) a
// burst of 0.1 % cuts from the best, while they separate, after the first or second failure at a
// length (.936 .951 .934 .941 .951 .932, .9408; .938 .940 .934 .941 .946 .939, .9397); (7) where
// every overlap a move leaves is within 1.5 floors, 16 directions at 7 distances (0.0005 to 0.032
// of the smaller side) tried from its place (.942 .932 .942 .947 .936 .935, .9390); (8) twice the
// samples anywhere for the pieces that make half the area (seeds 0-11 .951 .936 .945 .931 .946
// .937, .940 .930 .954 .937 .954 .944; .9420 against .9441); (9) the failed marker a retry works on
// drawn evenly from those of its length, not the least overlap first (seeds 0-11 .947 .943 .938
// .948 .929 .943, .965 .946 .938 .937 .930 .938; .9419 against .9441); (10) the methods 3 s in
// place of 17.4 (the shrinking 56 s in place of 42), seeds 0-29 .946 .939 .947 .944 .940 .952, .950
// .941 .952 .948 .932 .943, .954 .941 .938 .956 .946 .939, .938 .948 .947 .951 .947 .947, .941 .944
// .952 .935 .955 .956: mean .9456 against .9432 (by seed .0024 more, its standard error .0022), 6
// of 30 below .94 against 10; seeds 30-41 beside the control .951 .944 .928 .935 .947 .943, .942
// .953 .941 .943 .936 .943 against .939 .936 .941 .951 .945 .945, .934 .943 .948 .946 .929 .946
// (.9420 and .9418); over the 42 seeds .9446 against .9428, 9 below .94 against 14: within the
// noise, and from 40 pieces the methods' time makes the large orders' first complete marker, so not
// taken without more runs. None kept, so the other sets were not run.
// (4) After a success (once the cuts no longer take at once) the next cut twice the one that
// took, up to the first cut, instead of the first cut again (failures still halve it): the
// same sets, seeds 0-3, beside a control run alternately in halves of five sets (load 5-10,
// shares 0.94-1.00, every layout sound), control then change: albano .985 .983 .987 .976 /
// .985 .976 .987 .976 (the change's seeds 0 and 1 at shares 0.95 and 0.94), dagli .976 .976
// .959 .978 / .975 .969 .966 .976, fu .981 .978 .992 .992 / .987 .992 .992 .994, jakobs1
// .998 x4 / x4, jakobs2 .956 .942 .976 .982 / .956 .956 .978 .975, mao .971 .977 .975 .960 /
// .976 .968 .975 .971, marques .987 .976 .989 .982 / .981 .976 .989 .982, shirts .972 .970
// .969 .975 / .970 .970 .967 .975, swim .937 .935 .933 .956 / .938 .935 .932 .958, trousers
// .974 .984 .975 .978 / .975 .980 .975 .978; mean .9747 and .9752 (fu +.005, albano -.002,
// the other sets' means within .002; mao's seed 3 passed its wall, seed 1 fell by as much).
// garments, sharp and interlock at 5 s, seeds 0-3: 85.09 / 85.07, 79.40 / 79.34, 81.31 /
// 81.42 % on the mean.
// 2027-01-02, night (swim alone, 60 s, one core a run, three at once pinned to cores 3-5, a run's
// share of its core 0.94-1.00; every run counted, density / best known). Where the shrinking's cut
// closes up the strip, in place of one line drawn at random. The same binary with the random line,
// seeds 0-14: .937 .935 .932 .948 .957 .919, .949 .933 .954 .951 .951 .932, .945 .941 .942 (.9418,
// 6 below .94; the control on cores 12-14 the same evening .9401, 9 below). Tried, none kept (seeds
// 0-14 unless said): (1) of 8 lines drawn the one whose cut leaves the least overlap (the pairs the
// moved pieces meet after the move): .950 .933 .946 .955 .941 .953, .940 .940 .941 .949 .941 .938,
// .944 .952 .944 (.9445, 4 below), seeds 15-29 .952 .943 .939 .945 .949 .937, .924 .928 .950 .943
// .950 .949, .930 .939 .949 (.9418 against the control's .9427); over 0-29 .9431, 10 below, against
// .9414 (13) and .9432 (10) in the two controls; seeds 30-41 .938 .942 .935 .937 .942 .945, .941
// .947 .943 .946 .938 .948 (.9419) beside the random line's .940 .936 .947 .951 .948 .945, .934
// .942 .945 .944 .928 .946 (.9422), over the 42 seeds .9428 against .9422; (2) the same of 16 lines
// (.938 .941 .941 .947 .938 .928, .935 .953 .944 .931 .931 .944, .945 .936 .938; .9394); (3) of 16
// lines the one crossing the least piece area (.948 .941 .939 .938 .936 .928, .937 .931 .941 .947
// .943 .928, .941 .935 .950; .9388); (4) among 16 lines by their overlap the least with one chance
// in two, the next with one in four, and so on (.940 .931 .938 .948 .930 .944, .944 .961 .937 .947
// .945 .952, .932 .948 .941; .9424); (5) (1) and then single pieces moved back or left in place,
// one at a time while that lowers the overlap the cut leaves (.943 .939 .939 .937 .935 .936, .948
// .938 .938 .947 .942 .950, .941 .939 .940; .9407); (6) (4) with the pieces so chosen (.942 .952
// .946 .947 .952 .942, .938 .940 .930 .933 .947 .949, .947 .940 .940; .9431), seeds 15-29 .942 .948
// .944 .932 .939 .942, .941 .940 .932 .951 .937 .945, .946 .948 .943 (.9419 against .9427), over
// 0-29 .9425, 9 below; (7) the cut shared among two or four lines drawn at random, each closing up
// its share (.940 .932 .954 .947 .941 .928, .937 .953 .947 .950 .944 .939, .946 .949 .950, .9438;
// .941 .932 .956 .941 .941 .929, .929 .954 .946 .949 .943 .938, .947 .951 .950, .9432). A choice
// among 16 lines costs 0.1 ms (0.3 ms with the pieces chosen one by one) against 0.3-3 s a
// separation. What the least overlap does (traces, seeds 0-2, one line and (1)): the first tries at
// a cut of 0.5 % start at a third less overlap (median 3.1e5 and 2.0e5) and separate more often (27
// of 40 and 35 of 44), but they take an eighth of the shrinking's time; the retries from disturbed
// failed markers take 26 to 31 s of its 42 whichever the line (7 of 48 and 5 of 45 separated). On
// free cores a seed repeats within .003 (the traced runs .938 .935 .934 and .953 .932 .946 beside
// the figures above): a change that draws anew is another seed, and from that alone a mean of 15
// seeds moves by about .003.
// 2027-01-02, late night (one core a run, three at once pinned to cores 0-2, other helpers' runs on
// the other cores; every run counted, density / best known, 60 s; shares 0.99-1.00). Where the
// outlines collide but no two circles are within reach (14 % of swim's measures: thin tips and
// slender parts poked into a neighbour) the measure was the floor wherever the pieces stood, and
// swim's failed separations ended time after time with one such pair. Kept: there every pair of
// circles counts its fade however far apart (the fade's long tail), so the measure falls as the
// pieces' bulks part; wherever a pair is within reach every value is as before, and with the
// corners' depth (jakobs1 and jakobs2 while it is on) nothing changes. swim, seeds 0-29: .938 .957
// .941 .944 .948 .935, .941 .945 .935 .952 .948 .947, .944 .950 .946 .943 .940 .950, .950 .931 .939
// .945 .942 .949, .951 .947 .941 .946 .945 .937; mean .9442, 6 of 30 below .94, the lowest .931,
// against the unchanged engine run the same evening on cores 12-14 (.938 .935 .934 .957 .959 .920,
// .950 .931 .932 .951 .950 .932, .945 .940 .930 .947 .948 .950, .942 .935 .948 .930 .958 .945, .946
// .942 .941 .948 .923 .936; mean .9414, 13 below .94, the lowest .920; by seed .0028 more, its
// standard error .0018) and the earlier control's .9432 (10 below); seeds 30-41 .946 .937 .959 .945
// .956 .939, .942 .950 .936 .946 .947 .932 (.9447 against .9419).
// Seeds 0-29 again: .935 .947 .941 .951 .948 .950, .935 .948 .935 .943 .948 .947, .943 .948 .946
// .942 .942 .941, .952 .933 .939 .946 .942 .949, .961 .946 .942 .949 .944 .937 (.9443, 6 below).
// The nine other sets, seeds 0-3: albano .976 .983 .980 .980, dagli .967 .970 .968 .963, fu .982
// .993 .995 .982, jakobs1 .998 x4, jakobs2 .975 .929 .977 .979, mao .969 .973 .970 .965, marques
// .978 .976 .989 .971, shirts .973 .964 .970 .973, trousers .980 .984 .980 .980; mean .9774 against
// the week's control .9778. large-80 .957 .949 .942 .945 (control .938 .937 .956 .940), complete.
// garments, sharp and interlock at 5 s, seeds 0-3: 84.81, 79.67 and 81.82 % on the mean (unchanged
// engine beside it 85.09, 79.28, 81.25 %). CPU at 20 rounds, seed 0 (both in turns, twice): swim
// 5.64 s -> 3.03 s, at a shorter length (6058.4 -> 6028.1: the separations take fewer rounds);
// --rounds markers change wherever such a pair occurs; seed 1 3.81 -> 3.55 s (5969.4 -> 5988.8),
// seed 2 2.95 s both, the same marker; the tail's lines take about 2 % of the measure's time. Tried
// and not kept (swim seeds 0-14 unless said; the kept change .9448 with 3 below .94, the control
// .9401 with 9): the tail a tenth as heavy .938 .950 .941 .949 .943 .943, .939 .937 .947 .943 .942
// .939, .946 .954 .938 (.9431, 5 below), ten times as heavy .938 .944 .951 .950 .943 .930, .939
// .950 .938 .948 .937 .949, .945 .942 .947 (.9434, 5 below), a hundredth .945 .943 .932 .947 .942
// .951, .948 .939 .931 .938 .944 .950, .939 .945 .937 (.9420, 6 below): the lighter, the less; over
// the largest 8 circles of each only .945 .943 .943 .933 .942 .933, .931 .947 .938 .931 .947 .933,
// .946 .934 .947 (.9396, 7 below); the tail wherever no circles meet and the outlines collide,
// added to the fades of pairs within reach (so that no value jumps as a pair comes within reach)
// .937 .946 .922 .924 .950 .932, .934 .937 .934 .937 .931 .923, .934 .935 .928 (.9337, 13 below):
// the hairs' pairs outweigh the real overlaps; the tail also with the corners' depth on jakobs2
// .956 .939 .951 .956 (control .956 .940 .978 .980).
// 2027-01-02, night (swim alone, 60 s, one core a run, three at once pinned to cores 9-11, a run's
// share of its core 1.00; every run counted, density / best known): the separation's pair weights,
// its refined samples and its circles, seeds 0-14 unless said, beside a control of the unchanged
// engine run the same hour on other cores (seeds 0-29 .938 .935 .934 .957 .959 .920, .950 .931 .932
// .951 .950 .932, .945 .940 .930 .947 .948 .950, .942 .935 .948 .930 .958 .945, .946 .942 .941 .948
// .923 .936; mean .9414, 13 of 30 below .94; seeds 0-14 .9401, 9 below) and the earlier one (seeds
// 0-14 .9432, 5 below; 0-29 .9431, 10 below). A seed's run moves by as much between two runs as
// between two engines (the paired difference's standard error over 15 seeds .0025-.0035, as large
// as the unpaired one). None kept, so the other sets were not run. (1) A staying pair's weight
// grown by up to 3.0 a round instead of 2.0: .934 .935 .937 .949 .928 .940, .943 .933 .923 .935
// .931 .925, .938 .928 .938 (.9345, 12 below); up to 1.6: .936 .945 .943 .933 .950 .931, .934 .938
// .946 .934 .934 .927, .948 .924 .934 (.9371, 10 below). (2) By at least 1.5 instead of 1.2: .946
// .943 .947 .950 .948 .931, .947 .938 .927 .932 .945 .947, .940 .951 .934; seeds 15-29 .937 .942
// .935 .937 .938 .942, .947 .943 .943 .950 .942 .940, .942 .940 .939 (over 30 .9414, 12 below: the
// control's mean); by 1.5 whatever the depth (at least and most 1.5): .954 .934 .955 .935 .939
// .929, .947 .951 .929 .942 .952 .937, .947 .938 .936 (.9416, 8 below). (3) The others relaxing by
// 0.9 a round instead of 0.95: .944 .934 .931 .953 .945 .938, .935 .950 .936 .953 .934 .943, .945
// .939 .939 (.9413, 8 below); by 0.98: .935 .944 .941 .944 .943 .941, .941 .947 .932 .954 .947
// .953, .940 .942 .951, seeds 15-29 .953 .956 .946 .956 .939 .929, .949 .924 .931 .932 .939 .941,
// .946 .943 .949 (over 30 .9430, 9 below: +.0016 on the hour's control, -.0002 on the earlier one);
// 0.98 with at least 1.5: .954 .937 .942 .947 .949 .927, .945 .933 .939 .952 .941 .927, .942 .942
// .938 (.9410, 6 below). (4) Circles chosen by the share of the piece's area they cover, at least 8
// and at most 64, in place of 24 for every piece (the least radius a tenth of the first). No swim
// piece reaches 90 % even with 64 circles and no least radius (.745 to .889), so 90 % means 64 for
// every piece. As built, by item (its two turns): 359 x 639 8 and 8, 887 x 546 13-14, 1101 x 1240
// 9-10, 1147 x 713 16-20, 1275 x 1072 13, 1742 x 1036 12, 1940 x 690 15 (all stopped by the least
// radius, covering .76-.84), 1315 x 1172, 1351 x 277 and 1353 x 1577 23-24 (.70-.78). With the
// least radius kept only those three change (26-31, 29-33, 23-29): .944 .934 .946 .944 .940 .937,
// .936 .937 .936 .937 .940 .937, .935 .955 .940 (.9398, 9 below). Without it, until 85 % (359 x 639
// 13-18 circles, 1101 x 1240 16-17, 1275 x 1072 19, 887 x 546 26-38, 1742 x 1036 48-50, the other
// five 64): .951 .928 .926 .943 .952 .933, .927 .943 .923 .942 .945 .939, .933 .921 .939 (.9362, 9
// below); until 80 % (the compact pieces 8 to 13, 1940 x 690 24-31, 1353 x 1577 33-43, 1147 x 713
// 39-40, 1315 x 1172 and 1351 x 277 64): .924 .942 .943 .933 .934 .938, .947 .937 .927 .943 .938
// .923, .937 .942 .934 (.9360, 10 below). CPU at 20 rounds (seeds 0, 1, 2; three at once on cores
// 9-11) follows the path more than the circles: the unchanged engine 5.68, 3.85, 3.03 s, 90 % with
// the least radius 2.54, 6.42, 6.07, 85 % 5.61, 4.12, 11.81, 80 % 3.86, 6.74, 8.12. (5) The best 2
// samples refined instead of 3: .938 .937 .944 .939 .934 .924, .950 .943 .939 .936 .944 .942, .937
// .931 .931 (.9381, 10 below); 5: .947 .942 .931 .929 .936 .939, .952 .939 .933 .940 .948 .953,
// .945 .950 .939 (.9415, 8 below). (6) The circles' candidate centres on a grid of an eightieth of
// the piece's larger side instead of a fortieth: .930 .930 .932 .944 .944 .935, .934 .940 .947 .946
// .940 .947, .943 .940 .943 (.9397, 7 below). Relaxing by 0.98 on seeds 30-41: .944 .935 .947 .943
// .948 .928, .947 .943 .935 .936 .942 .945 (.9412, 4 below, beside the earlier control's .9419, 4
// below); over the 42 seeds .9424, 13 below. (7) 24 circles for every piece, no least radius: .950
// .946 .938 .937 .943 .937, .934 .933 .933 .942 .955 .944, .930 .948 .936 (.9404, 8 below).
// 2027-01-02, night (swim alone, 60 s, one core a run, three at once pinned to cores 6-8, a run's
// share of its core 0.99-1.00; every run counted, density / best known; the unchanged engine on the
// same cores, seeds 0-14 .938 .935 .934 .957 .957 .920, .940 .941 .933 .940 .951 .931, .945 .938
// .935 (.9395, 9 below .94), 15-29 .945 .946 .935 .942 .936 .947, .930 .958 .948 .955 .947 .944,
// .948 .923 .937 (.9426), 30-41 .948 .935 .949 .951 .950 .938, .934 .942 .944 .944 .929 .946
// (.9426); over the 42 seeds .9415, 18 below; the earlier control's 0-14 .9432). Tried and not
// kept: a failed separation relaxed from its least-overlap layout (nearly apart: after a first try
// at a length two to fourteen pieces, most often four, a hair into each other) by giving back part
// of the cut and separating on from there with the weights it grew; parted, the best is at the
// relaxed length and the next cut goes on from it; not parted, the disturbed retry as before.
// Traced (five runs): four to eight relaxed tries a run (2-4 s of the shrinking's 42), 13 of 29
// part, in 0 to 840 rounds (0.002-0.9 s; two at once, the moving out alone parting them), those
// that fail take 200 to 780 rounds (0.2-1.6 s); in (4)'s three of them 7 of 9 part where at most
// four pieces overlap, 2 of 8 where more do. (1) The strip's end moved out by half the cut, the
// pieces where they lay, after a first try: seeds 0-14 .941 .945 .947 .949 .942 .934, .936 .926
// .955 .940 .949 .947, .957 .950 .930 (.9432, 5 below .94). (2) The same after every failure, the
// retries' too (3 of 13 and 4 of 16 part, the relaxed tries taking 10-12 s): .948 .933 .933 .952
// .935 .932, .952 .941 .945 .956 .945 .933, .940 .953 .945 (.9429). (3) (2) only where at most four
// pieces overlap: .947 .946 .939 .953 .944 .931, .937 .936 .945 .948 .945 .934, .937 .934 .945
// (.9413, 7 below). (4) With the strip's end, the pieces whose centre lies past the overlapping
// pieces' mean centre moved out by half the cut (the room opened where the pair jams), after a
// first try: seeds 0-29 .958 .950 .936 .936 .937 .940, .952 .966 .948 .938 .947 .943, .950 .949
// .935 .940 .948 .948, .943 .940 .953 .933 .934 .952, .942 .944 .939 .946 .953 .943 (.9447, 10
// below), seeds 30-41 .934 .945 .948 .939 .942 .936, .933 .934 .948 .938 .948 .942 (.9405, 6 below
// against 4); by seed against the same cores' control .0060 more over seeds 0-14, .0013 over 15-29,
// .0021 less over 30-41: over the 42 .0020 more (its standard error .0019), 16 below .94 against
// 18. The other nine sets with it, seeds 0-3: albano .986 .986 .981 .978, dagli .964 .982 .979
// .977, fu .983 .985 .989 .979, jakobs1 .998 x4, jakobs2 .989 .960 .956 .952, mao .961 .969 .961
// .960, marques .985 .973 .976 .978, shirts .970 .970 .974 .964, trousers .982 .981 .989 .974; mean
// .9774 against the week's control .9777 (dagli and trousers up, mao and marques down by as much).
// (5) (4) giving back a quarter of the cut: seeds 0-14 .941 .941 .940 .937 .944 .929, .930 .941
// .938 .943 .932 .943, .941 .943 .952 (.9395). (6) (4) after every failure where at most four
// pieces overlap: .950 .947 .935 .938 .953 .929, .947 .944 .934 .943 .940 .948, .934 .942 .950
// (.9422). (7) (4) only where at most four pieces overlap: .951 .937 .931 .939 .957 .928, .947 .943
// .936 .938 .947 .932, .934 .943 .954 (.9412, 8 below). (8) (4) with the weights the relaxed try
// grew kept for the next cut from it (at a new length else the pairs start even): .938 .938 .942
// .934 .953 .922, .939 .951 .936 .942 .950 .941, .950 .932 .928 (.9396, 8 below). (9) (8) with that
// next cut half the one before, so that it comes back to the length that failed from the parted
// marker: .950 .939 .944 .927 .953 .934, .941 .957 .935 .937 .930 .945, .955 .931 .934 (.9407, 8
// below). (10) With no relaxing, every new length starting from the square roots of the weights the
// last one grew in place of even weights: .945 .933 .937 .935 .950 .917, .931 .954 .936 .946 .951
// .936, .954 .937 .950 (.9408, 8 below). A relaxed try that parts gains half a cut in a fraction of
// a retry's time, but a run has only a few of them, and the runs still end where every try fails
// however it starts: the spread of the seeds stays as it was.
// 2027-01-02, last (swim alone, 60 s, one core a run, three at once on cores 6-8 and 9-11 side by
// side, shares 1.00). The engine with the fade of every circle pair where only the outlines meet,
// seeds 0-41: .944 .956 .942 .934 .947 .950, .944 .945 .939 .943 .948 .948, .935 .947 .946 .943
// .941 .956, .951 .939 .943 .944 .950 .951, .952 .946 .946 .945 .946 .938, .946 .939 .950 .946
// .951 .942, .942 .950 .937 .950 .945 .935 (.9450, 8 of 42 below .94; before it .9415-.9428 and
// 14-18 below). The relaxing from where the pieces jam (half the cut given back past the
// overlapping pieces' mean centre after a fresh cut fails, (4) above) on top of it, seeds 0-26
// beside it: .928 .933 .934 .940 .943 .931, .944 .958 .936 .935 .945 .944, .947 .936 .937 .932 .950
// .952, .929 .942 .940 .938 .940 .947, .945 .944 .942 (.9405 and 13 of 27 below, against .9456 and 4
// of 27): the two do not add, the relaxing not kept. Swim at other times, the engine before the
// fade, seeds 0-11: 30 s .932 (other work on the cores, shares down to 0.37), 60 s .9416, 120 s
// .9430: twice the time gives a seed little; the spread of the seeds is what leaves a run low.
// 2027-01-03 (swim alone, 60 s, one core a run, three at once pinned to cores 3-5, a run's share of
// its core 0.99-1.00; every run counted, density / best known; every layout sound). Where the next
// try at a length starts, decided by how the failed separation ended: few pieces still overlapping
// at its least overlap (at most four) or many (five or more). The unchanged engine on the same
// cores, seeds 0-14 .935 .947 .942 .927 .948 .951, .935 .941 .935 .943 .948 .947, .943 .945 .946
// (.9422, 4 below .94), seeds 0-14 again (traced) .936 .957 .941 .944 .948 .951, .936 .951 .935
// .946 .951 .948, .941 .943 .945 (.9448, 3 below), seeds 15-29 (traced) .942 .940 .941 .950 .931
// .939, .943 .941 .949 .952 .947 .945, .946 .946 .938 (.9433, 4 below). Its traces a run (the two
// traced halves): 16.7-17.3 first tries at a new length, 11.2-11.5 of them parting, 5.9-6.8 s;
// retries from a disturbed failed marker after a failure with few overlapping 6.7-7.8 (22-27 %
// part, 10.0-10.5 s), after one with many 9.8-10.7 (13-16 % part, 17.4-18.9 s); compressing
// 26.5-26.6 cuts, 14.3-14.5 parting, 7.2-7.3 s: a retry after few parts nearly twice as often as
// one after many. Tried, none kept: (1) after a failure with many overlapping, the best marker cut
// by half the cut in place of the disturbed retry (at the smallest exploring cut, a fresh cut of
// the best with another line): seeds 0-14 .939 .947 .927 .943 .945 .936, .944 .940 .937 .937 .954
// .943, .943 .937 .940 (.9408, 8 below), seeds 15-29 .944 .940 .947 .935 .939 .940, .938 .928 .952
// .938 .947 .946, .953 .937 .943 (.9417, 8 below); over 0-29 .9413 against .9428 and .9441 (either
// control of seeds 0-14 with 15-29). A run then makes 28-30 first tries (15-16 part, 15-16 s) and
// 11-12 retries, all after few (17-19 % part, 18-19 s): the 19 s the retries after many took go to
// some 12 more first tries at half the share, which part 4 times more where those retries parted
// 1.3, but each gains half as much, and compressing then parts less (10-11 of 22 cuts against 14-15
// of 26-27): the length comes out the same. (2) (1) going on with the disturbed retry at the
// smallest cut: .939 .943 .927 .943 .943 .939, .944 .940 .929 .931 .929 .942, .943 .929 .937
// (.9372, 9 below); a run reaches the smallest cut with many overlapping less than once, so (1) and
// (2) differ by a draw or two, and their .0036 is the seeds' noise. (3) After many, a fresh cut of
// the best marker at the same share with another line (counting as a failure at the length): .941
// .938 .943 .947 .943 .932, .935 .941 .930 .946 .934 .943, .940 .939 .921 (.9382, 8 below): the
// fresh cuts after many part 12 % of the time (10 a run, 10.4 s), no better than the retries they
// replace. (4) A lighter disturbance where the failed marker drawn has few overlapping: one of its
// overlapping pieces exchanged with the nearest piece of unlike shape within 30 % of its area (the
// two large pieces as before where many overlap): seeds 0-14 .942 .928 .943 .932 .945 .936, .944
// .947 .934 .939 .948 .950, .950 .935 .944 (.9410, 6 below), seeds 15-29 .936 .953 .944 .951 .944
// .933, .942 .923 .939 .937 .940 .941, .950 .944 .942 (.9414, 5 below); over 0-29 .9412: its
// retries take 0.9-1.1 s in place of 1.5 and 57-74 % of those that fail end with few overlapping,
// but they part 15-20 % of the time, as the exchange of two large pieces does after few. (5) (1)
// with (4): seeds 0-14 .943 .938 .947 .934 .941 .936, .941 .938 .926 .944 .935 .951, .940 .955 .951
// (.9413, 7 below), seeds 15-29 .952 .950 .952 .936 .938 .939, .940 .933 .932 .937 .940 .946, .946
// .947 .944 (.9420, 8 below); over 0-29 .9417: 20-21 retries a run (15-21 % part, 18-19 s), up to
// twice the parted retries of the unchanged engine, but compressing then parts 7-11 of 19-24 cuts.
// (6) Every failure halving the cut (retries only at the smallest cut): .933 .944 .947 .936 .935
// .934, .953 .939 .919 .929 .946 .937, .925 .943 .939 (.9373, 10 below): 44 first tries a run (45 %
// part), 6 retries (10 % part). (7) (1) with many from three pieces: .934 .955 .935 .938 .940 .937,
// .942 .943 .934 .930 .936 .945, .943 .930 .943 (.9389, 9 below). The retries are the search's
// least fruitful time (0.07-0.15 partings a second against about 2 for first tries and for the
// compressing's cuts), yet every way of spending that time on cuts instead came out the same or
// lower: the seeds still end where every try fails.
// 2027-01-03 (one core a run, three at once pinned to cores 6-8, shares 1.00, every layout sound
// (shapely); control: the unchanged engine on the same cores the same hour). From 40 pieces the
// methods keep 30 % of the time (30 s at most) though on the orders of some tens of pieces the
// searches lay the whole order in a second or two and the shrinking passes their markers at once.
// Kept: in an order of 40 to 100 pieces of plain outlines (12 points a piece at most on the mean:
// shirts 7.1, trousers 7.1, interlock 9.7; not swim 21.0 nor large-80 401.6), once the methods
// hold a complete marker the checker takes, the search that completed it goes on 2 % of the run
// (1.2 s of 60) and every method after it takes at most as long; the shrinking takes the rest
// (shirts at 60 s, seed 0: 55.8 s in place of 42). Larger and intricate orders keep the share,
// and with --rounds nothing changes (all ten sets, seeds 0 and 1, --rounds 8: the same lengths).
// shirts seeds 0-16 .971 .978 .973 .973 .972 .978, .973 .977 .981 .976 .976 .977, .968 .971 .972
// .972 .979 (.9745) against .975 .964 .973 .971 .973 .971, .965 .968 .981 .970 .968 .974, .969
// .973 .977 .970 .973 (.9714): by seed .0031 more, its standard error .0012; seeds 17-25 .978
// .970 .979 .975 .974 .974, .970 .975 .978 (.9746) against .974 .964 .974 .978 .967 .973, .975
// .974 .971 (.9723); over the 26 seeds .9746 against .9717, by seed .0028 more (standard error
// .0009), every run above .96 in both. trousers seeds 0-16 .978 .975 .988 .972 .975 .979, .986
// .978 .975 .976 .978 .977, .976 .986 .988 .985 .979 (.9794) against .978 .978 .977 .975 .975
// .982, .985 .974 .975 .981 .978 .979, .977 .982 .980 .983 .981 (.9788): .0006 more (standard
// error .0010). interlock at 5 s, seeds 0-11: 81.01 83.61 82.74
// 82.87, 81.58 81.58 81.91 83.34, 82.75 82.31 83.03 82.56 % (82.44) against 81.34 82.09 81.87
// 81.65, 80.82 79.74 81.80 80.47, 81.65 79.79 81.68 82.91 % (81.32); garments and sharp (below
// 40 pieces, unchanged) 84.74 and 79.67 % on the mean of seeds 0-3 beside 84.89 and 79.63 %.
// large-80 (not bounded, the same engine) complete at 20 s .916 .932 .910 .934 and at 60 s .950
// .951 .946 .919, the control .916 .939 .910 .938 and .950 .952 .949 .942.
// Tried and not kept: the same bound for swim too (at most 2,000 outline points in all in place
// of 12 a piece): seeds 0-41 .952 .934 .935 .941 .949 .928, .947 .949 .940 .942 .930 .944, .947
// .945 .935 .947 .943 .948, .953 .941 .932 .943 .942 .945, .948 .937 .945 .947 .935 .948, .945
// .942 .949 .941 .965 .942, .940 .950 .942 .945 .947 .943 (.9433, 9 below .94) against .937 .956
// .941 .951 .946 .951, .941 .947 .936 .943 .951 .947, .943 .946 .950 .942 .940 .941, .935 .942
// .939 .943 .942 .952, .950 .952 .942 .948 .945 .937, .946 .938 .950 .935 .951 .942, .941 .950
// .936 .946 .946 .935 (.9441, 10 below): by seed .0008 less (standard error .0014); the shrinking's
// 56 s in place of 42 give swim's seeds nothing. The bound 0.5 % of the run in place of 2 %:
// shirts seeds 0-8 .975 .970 .973 .974 .975 .979, .975 .970 .971 (.9735 against .9751 with 2 %
// and .9712 in the control).
// 2027-01-03 (60 s, one core a run, three at once pinned to cores 0-2, shares 1.00, every layout
// sound; density / best known). Tried and not kept: leaving a stalled exploring's basin. When
// exploring has found no shorter marker for 15 % of the shrinking's time, the best marker on a
// strip 1 % longer, its places stretched along it, three exchanges of large pieces (the usual
// disturbance three times), separated there and explored on from that marker (cuts of it, the
// best kept apart and compressing from the best); no kick once less than 7.5 % of the exploring
// is left. Traced: dagli seed 2 kicked at 18 %, came back below its best (58.686 -> 58.682) at
// 19 % and went on to 58.24; swim seed 0 kicked at 58 %, separated again at 71 % and fell
// 6030 -> 5851 by 77 %; mao seed 3 failed to separate at the longer strip twice (16 %, 31 %).
// Screened on swim seeds 0-14 beside the same binary with no kick on swim ((4) below, the
// same hour, the same cores): .938 .957 .942 .944 .948 .951, .941 .936 .943 .942 .948 .947,
// .941 .945 .946 (.9447, 2 below .94); mao seed 3, dagli seed 2, jakobs2 seeds 0-1 beside the
// unchanged engine .960, .969, .985 .924. (1) As above: swim .955 .947 .941 .951
// .938 .940, .949 .936 .935 .942 .948 .933, .940 .945 .933 (.9422, 7 below); mao .963, dagli
// .971, jakobs2 .957 .927. (2) 2 % given back, one exchange: swim .939 .950 .946 .941 .936 .933,
// .934 .932 .935 .942 .937 .930, .930 .953 .939 (.9384, 10 below); mao .961, dagli .971, jakobs2
// .963 .931. (3) From the last marker separated (a walk: a kick from a marker that never passed
// the best goes on from it, not back to the best), 1 %, three exchanges: swim .951 .956 .938 .932
// .938 .929, .926 .936 .938 .941 .949 .928, .940 .944 .934 (.9387, 10 below); mao .981, dagli
// .971, jakobs2 .957 .957. (4) (3) only after 30 failures in a row as well: swim never kicks (a
// separation takes as long there as on mao, so the count tells them no better apart than the
// clock); mao .964 (one kick at 60 %), dagli .969 (none), jakobs2 .957 .920. On swim every form
// loses: the time a kick takes to come back down (13 % of the shrinking on seed 0) is more than
// the new basin gives. (5) (3) below 40 loose pieces only (swim, shirts and trousers as before),
// seeds 0-7 beside the unchanged engine run in turns on the same cores: albano .976 .982 .985 .979
// .990 .981 .983 .982 / .976 .983 .980 .981 .974 .978 .983 .981, dagli .976 .970 .971 .969 .958
// .964 .960 .963 / .963 .967 .969 .962 .983 .969 .969 .963, fu .995 .981 .988 .988 .989 .990 .989
// 1.000 / .982 .979 .995 .982 .997 .990 .989 .985, jakobs2 .957 .950 .957 .931 .945 .939 .948
// .980 / .957 .917 .978 .982 .957 .944 .951 .957, mao .961 .973 .965 .974 .997 .959 .974 .969 /
// .971 .973 .970 .965 .976 .976 .972 .979, marques .981 .975 .976 .976 .971 .980 .983 .974 / .976
// .976 .989 .971 .975 .976 .983 .974, jakobs1 .998 x4 both (seeds 0-3); the six sets' mean .9730
// against .9734: dagli up on seeds 0-3 and down on 4-7, jakobs2 down on five seeds of eight, fu
// and albano up by .003; within the noise, not kept. Of the runs that stall the kick moves one
// (mao seed 3 to .981 once, .974 the next time) and leaves the others where they were.
// 2027-01-03 (jakobs2 alone, 60 s, seeds 0-17, one core a run, nine at once pinned to cores 0-8,
// shares 0.99-1.00, every layout sound). The unchanged engine in two runs: .956 .939 .978 .979
// .956 .924 .954 .951 .956 .948 .948 .956 .956 .932 .956 .956 .956 .956 (.9533, 3 below .94) and
// .956 .956 .976 .956 .956 .927 .952 .956 .956 .947 .936 .956 .956 .933 .948 .956 .956 .956
// (.9523, 3 below); most seeds end at the wall at 23.0 (.956). Where seed 1 sticks (the corners'
// depth on): a 0.02 cut reaches 24.12 at 0.4 % of the time; from there to 24.0001 at 54 % every
// step is a halved cut that separates at once (the right end only had slack), after which the cut
// doubles back and fails six times more; at 24.0 (a wall of whole units) it fails to the end of
// exploring. With the measure off from the start the same seed passes 24.0 at 17 % and reaches
// 23.09. Tried and not kept: (1) the measure changed every six failures at any cut, not only the
// smallest: .964 .956 .956 .946 .971 .932 .956 .934 .939 .949 .956 .936 .956 .927 .936 .956 .956
// .956 (.9492, 6 below). (2) after a halved cut separates at once the cut stays (no doubling back
// to the cut that failed): .956 .956 .956 .981 .961 .925 .951 .956 .956 .947 .936 .951 .945 .931
// .956 .970 .956 .956 (.9528, 3 below; seed 1 past 24.0, the others no better). (3) the measure
// on or off at the start by the seed's first draw: .949 .955 .958 .935 .937 .948 .949 .950 .959
// .950 .952 .959 .975 .987 .956 .934 .956 .961 (.9539, 3 below). (4) (2) and (3): .954 .956 .957
// .935 .917 .956 .948 .917 .962 .950 .952 .954 .956 .959 .944 .934 .956 .959 (.9482, 4 below).
// (5) the measure changed every three failures at the smallest cut instead of six: .956 .934 .978
// .981 .956 .957 .951 .956 .956 .948 .947 .956 .956 .942 .956 .956 .956 .956 (.9557, 1 below),
// again .956 .925 .977 .972 .956 .944 .952 .956 .956 .948 .946 .956 .956 .931 .956 .956 .956 .956
// (.9532, 2 below; jakobs1 .998 x4 as before). (6) the smallest exploring cut 0.0001 where
// the measure applies (0.0005 elsewhere): .956 .953 .977 .978 .956 .957 .956 .956 .956 .947 .936
// .956 .946 .931 .955 .956 .956 .956 (.9549, 2 below). All within the two controls' spread: each
// moves single seeds between 24.0, 23.x and 23.0 and none moves the wall at 23.0 that most seeds
// end at.
// 2027-01-03 (mao and dagli, 60 s, seeds 0-8, one core a run, three at once pinned to cores 3-5,
// shares 1.00, every layout sound). What holds the stalled runs (traces of every failed
// separation, seeds mao 3 and 8, dagli 2; a traced run takes another path, so they stand for
// the kind, not the figure): the compressing's cuts end with a single pair overlapping (all 45
// on mao seed 8, 42 of them the same pair, least 13,400-19,500; all 48 on dagli seed 2, least
// 0.9-3.3; 23 of 26 on mao seed 3) after 251-780 rounds, most of them the fewest four strikes
// allow; fresh cuts at a new length mostly so too (16 of 25 one pair). Such a pair is no hair:
// the least push along 16 directions that takes either piece clear of its partner is 0.6-1.9 %
// of its smaller side (2-7 on mao, more than the cut of 0.2-1.8 that made it, less than the
// floor's depth, a hundredth of the diagonal, about 12), so the measure weighs it about the
// floor; and no push of up to 5 % of the side leaves it clear of every other piece and inside
// the strip (of 410-486 pieces of pairs a run, none): the row it lies in is full. Samples anywhere (5,000
// in each of the four turns, the piece taken out) never found a place of less overlap for any
// overlapping piece than the one it held. The pair weights do not run away: at the least
// layouts median 1.0-1.2, a tenth above 2.5-3.2, the most 9.6-12.5. The control twice: dagli
// .966 .970 .969 .962 .983 .964 .965 .963 .971 (.9680) and .963 .970 .970 .962 .983 .969 .969
// .963 .971 (.9688); mao .965 .973 .970 .965 .976 .976 .971 .979 .967 (.9712) and .978 .973
// .970 .965 .976 .967 .971 .979 .967 (.9718). Tried, none kept: (1) half the disturbances one
// of the failed marker's overlapping pieces turned half round about its box centre in place of
// the exchange of two large pieces: dagli .961 .981 .969 .965 .964 .981 .976 .964 .971 (.9702),
// mao .975 .977 .968 .968 .970 .961 .964 .963 .963 (.9675). (2) (1) and, where a compressing
// cut fails with a piece that jammed the cut before, that piece turned so in the failed marker
// and worked on once at the same length: dagli .959 .981 .973 .966 .963 .981 .976 .964 .972
// (.9707), mao .974 .973 .967 .968 .970 .961 .969 .963 .963 (.9675). (3) Where three
// compressing cuts running fail with a piece of the cut before, the failed marker disturbed as
// exploring does and worked on at the same length up to three times: dagli .963 .968 .968 .962
// .982 .963 .963 .963 .971 (.9672), mao .978 .973 .972 .968 .976 .967 .971 .979 .968 (.9725; the
// paths of seeds 0 and 5 those of the second control). (4) Below 40 pieces every failure at a
// cut above the smallest halves it at once (no retries there): dagli .975 .968 .967 .968 .973
// .960 .964 .978 .982 (.9707), mao .968 .980 .964 .961 .966 .961 .966 .973 .971 (.9678). (5) (3)
// and in exploring, where a failed marker's overlapping pieces include one of the failure
// before, two exchanges in place of one: dagli .967 .980 .970 .975 .964 .965 .967 .969 .972
// (.9699), mao .974 .965 .970 .969 .966 .965 .970 .993 .979 (.9723); the other sets, seeds 0-3,
// beside the control run in turns on the same cores: albano .981 .975 .980 .985 / .976 .983 .980
// .981, fu .995 .993 .995 .984 / .982 .993 .995 .982, jakobs1 .998 x4 both, jakobs2 .956 .956
// .945 .932 / .976 .917 .976 .971, marques .985 .980 .989 .976 / .976 .976 .989 .971, shirts .972
// .975 .969 .978 / .972 .977 .973 .974, swim .943 .940 .945 .943 / .938 .957 .943 .950, trousers
// .978 .983 .983 .985 / .976 .974 .988 .981; the ten sets' mean .9741 against .9741 (fu and
// marques up, jakobs2 and swim down by as much).
// (6) A shove, traced only: at the end of each strike the least layout's overlapping pairs
// pushed apart by the exact outlines (one piece the least way out along one of 16 directions,
// each piece it then meets pushed on the same way, up to six pieces): it parted 0-2 of some 60
// failures a run; of the chains tried 73-85 % need more than the reach (5 or 15 % of the
// smaller side) and 15-27 % leave the strip. The runs stall where the rows are full at their
// length, with overlaps below the measure's floor; parting them needs another arrangement.
// 2027-01-03 (jakobs2 alone, 60 s, one core a run, three at once pinned to cores 6-8, shares 1.00,
// every layout sound; density / best known). Where the cuts below 23.0 fail (traces of the least
// overlap each failed separation ends with, seeds 0, 4 and 7): a fresh cut or a compressing cut
// ends time after time with one or two pairs a hair into each other (0.005-0.01 deep, least overlap
// 2-7), every other row of the marker parted; each jammed pair lies in a row of pieces across the
// strip whose whole-unit sides add up to 23. Seed 0: the 10 x 10 U (its back 2 wide) holding the
// two 6 x 6 Ls interlocked into a 9 x 6 block that stands 1 out of its mouth, then the 8 x 8 L and
// the 8 x 8 U interlocked into 12: 2 + 9 + 12 (the two Ls in 24 of its 26 fresh and compressing
// cuts at 23.0, with one other pair in 21 of them); seed 7 (at 23.0 only while compressing): the 12
// x 12 square, a 6 x 6 L with one arm in the mouth of an 8 x 8 U: 12 + 3 + 8 (37 of 42 cuts the
// same pair). From such a jam a separation ends after 200-260 rounds: four strikes of 50, each back
// at the jam, the least overlap by far. The retries' exchange of two large pieces starts far from
// it and ends with 6 to 16 pieces overlapping (29 of seed 0's 36 retries). Tried and not kept
// (seeds 0-17 unless said; the unchanged engine on the same cores: .956 .921 .977 .980 .956 .920
// .952 .956 .956 .948 .936 .956 .946 .933 .948 .956 .956 .956, .9507, 4 below .94, 8 at 23.0, again
// .956 .935 .976 .969 .953 .944 .952 .956 .956 .948 .936 .956 .946 .929 .956 .956 .956 .956, .9522,
// 3 below; seeds 18-35 .965 .950 .940 .952 .956 .964 .956 .942 .956 .956 .956 .956 .956 .956 .944
// .956 .956 .956, .9543, 1 below, 12 at 23.0). (1) Where the failed marker a retry works on has at
// most four pieces overlapping, one of them exchanged with another piece in place of the two large
// ones: of every such exchange (each piece centred where the other was, in its turn of least
// overlap) one of the three of least overlap at random: .956 .956 .961 .943 .941 .956 .959 .934
// .956 .998 .930 .956 .956 .963 .917 .956 .956 .965 (.9534, 3 below, 8 at 23.0); traced, its
// retries mostly exchange two 6 x 6 Ls (two items alike) and end at the same jam after 200 rounds.
// (2) (1) without pieces of one outline: .960 .937 .948 .956 .956 .956 .946 .934 .965 .956 .932
// .956 .956 .952 .921 .956 .956 .917 (.9480, 5 below). (3) (1) without pieces of one box in either
// turn, and a compressing cut that fails with at most four overlapping tried once more from its
// failed marker so exchanged: .975 .956 .956 .934 .956 .949 .956 .947 .935 .949 .929 .944 .956 .956
// .934 .956 .982 .956 (.9517, 4 below). (4) (3) with the piece that comes in narrower along the
// strip than the jammed one: .971 .950 .976 .939 .950 .941 .948 .964 .946 .944 .948 .936 .956 .964
// .956 .965 .956 .938 (.9527, 3 below, 3 at 23.0; seeds below 23.0 and above it alike), without the
// compressing's tries .971 .950 .976 .927 .950 .941 .948 .965 .947 .944 .949 .936 .956 .964 .956
// .965 .956 .937 (.9522). (5) (3) with the jammed piece laid in place of the exchange where its box
// meets the other boxes' sides (or the strip's edges) along both axes, in the turn and place of
// least overlap, one of the three best: .956 .935 .948 .956 .960 .956 .921 .956 .930 .956 .937 .956
// .943 .951 .956 .956 .956 .949 (.9489, 4 below). (6) (4) on every other retry only (the two large
// pieces on the others): .973 .966 .966 .940 .971 .940 .979 .956 .965 .955 .941 .952 .950 .956 .956
// .963 .927 .955 (.9563, 2 below, 3 at 23.0), again .974 .973 .966 .940 .971 .943 .979 .956 .959
// .953 .941 .943 .953 .956 .956 .963 .928 .955 (.9562); seeds 18-35 .938 .952 .956 .947 .965 .997
// .956 .917 .956 .956 .983 .944 .956 .956 .964 .917 .950 .948 (.9534, 3 below, 6 at 23.0); over the
// 36 seeds .9549 against .9525 and .9533 (either control of seeds 0-17 with 18-35), 5 below .94
// against 5 and 4: it takes seeds off the wall at 23.0 (11 of 36 end there against 19), as many
// down as up (22.1 and 22.4 from two, 24.0 from two). Kept: (6) only at the smallest exploring cut
// (the large pieces' exchange on every retry before it, as the unchanged engine), and a failed
// compressing cut with at most four overlapping tried once more so exchanged, only where the
// corners count (jakobs1 and jakobs2 of the ten sets; albano, dagli, fu, mao and marques checked to
// nest the same markers with --rounds): seeds 0-17 .956 .956 .977 .969 .956 .962 .952 .956 .962
// .947 .947 .956 .956 .932 .947 .956 .956 .956 (.9556, 1 below), seeds 18-35 .962 .952 .956 .956
// .956 .959 .956 .938 .956 .956 .963 .956 .956 .956 .947 .956 .956 .956 (.9555, 1 below); over the
// 36 seeds .9556 against .9525 and .9533, by seed .0031 and .0023 more (standard errors .0016 and
// .0010: the two engines go the same way until the smallest cut), 2 of 36 below .94 against 5 and
// 4; 21 of 36 end at 23.0 against 19: it brings the seeds that stopped above 23.0 to it (seed 1,
// .921 and .935 in the controls), not past it. jakobs1 seeds 0-3 .998 x4 (unchanged).
// 2027-01-03, night (60 s, one core a run, three at once pinned to cores 0-2, shares 0.99-1.00,
// every layout sound; density / best known). Tried and not kept: contact places among a move's
// samples. For a piece of at most 12 points, 12 places more a move, each in a turn drawn among
// its allowed ones, scored by the same weighted overlap (the best three of all refined as
// before): its box laid flush against a side of a neighbour's box (beside it, bottoms or tops
// level; above or below it, left or right sides level; the snap's clearance past the side),
// or in a corner of the strip. Screened on jakobs2 seeds 0-8, dagli and mao seeds 0-5 beside
// the unchanged engine the same hour: control .956 .935 .978 .980 .956 .954 .951 .956 .956
// (.9583), .963 .969 .969 .962 .983 .967 (.9689), .965 .973 .970 .965 .976 .962 (.9685).
// (1) The neighbours those within half its size: jakobs2 .956 .939 .930 .978 .925 .956 .956 .935
// .956 (.9480), dagli .973 .971 .967 .955 .959 .976 (.9671), mao .967 .981 .984 .995 .970 .976
// (.9790). (2) A vertex of it on a vertex of a neighbour, drawn: .925 .965 .953 .964 .956 .956
// .956 .956 .956 (.9543), .964 .975 .968 .973 .968 .972 (.9698), .986 .977 .960 .970 .968 .967
// (.9715); (1) and (2) by halves: .956 .954 .956 .956 .941 .950 .948 .949 .943 (.9506), .965
// .979 .977 .967 .968 .978 (.9722), .965 .971 .969 .967 .970 .961 (.9670). (3) (1) with the
// neighbours only those it overlaps: .977 .956 .963 .970 .956 .956 .959 .943 .936 (.9575), .958
// .989 .977 .976 .972 .972 (.9740), .967 .965 .978 .967 .975 .963 (.9690); it never lays the
// 6 x 8 bar in the U's notch of just its width (10 x 10, strip 10: length 16 from every seed at
// 100 rounds, where the engine reaches 10): the places beside the U, free at 16, draw the bar
// back there cut after cut. (4) (3) with the x from a side of one neighbour and the y from a
// side of another (or the strip's edges), the places touching two at once: .971 .922 .956 .963
// .942 .956 .955 .937 .956 (.9509), .974 .977 .974 .979 .972 .975 (.9751), .976 .961 .977 .974
// .970 .982 (.9734). (5) A corner of its box on a vertex of a piece it overlaps (the notch's
// fit among them; no clearance) or in a strip corner: .942 .956 .956 .954 .968 .956 .956 .953
// .999 (.9602; seed 8 at length 22.03, the only run below 23.0 but the usual .978-.980 ones),
// .965 .969 .973 .971 .978 .971 (.9712), .960 .979 .971 .970 .981 .962 (.9707); (5) and (3) by
// halves: .956 .942 .966 .944 .956 .962 .956 .980 .957 (.9578), .963 .979 .967 .978 .974 .973
// (.9722), .971 .960 .961 .977 .970 .977 (.9692). (5), the ten sets, seeds 0-3, beside the
// unchanged engine run next on the same cores: albano .983 .980 .984 .986 / .976 .983 .980 .980,
// dagli .966 .971 .973 .970 / .963 .967 .969 .962, fu .988 .993 .984 .983 / .982 .979 .995 .985,
// jakobs1 .998 x4 both, jakobs2 .937 .956 .956 .952 / .956 .917 .978 .970, mao .960 .988 .971
// .970 / .978 .973 .970 .965, marques .981 .974 .989 .976 / .974 .976 .989 .971, shirts .970
// .980 .968 .974 / .974 .975 .972 .973, swim .934 .937 .957 .947 / .935 .956 .942 .957, trousers
// .983 .985 .980 .988 / .978 .975 .988 .981; mean .9742 against .9735 (the eight sets of small
// pieces up by .002-.004 but jakobs2 down .005; swim's pieces are past 12 points). jakobs2 seeds
// 9-17: .940 .956 .956 .943 .942 .956 .937 .956 .951 against .948 .936 .956 .955 .930 .948 .956
// .956 .956; over 0-17 .9544 (1 below .94) against .9538 (3 below). dagli and mao seeds 0-5
// again, both in turns: .966 .971 .973 .973 .978 .979 (.9733) / .963 .966 .969 .962 .983 .968
// (.9685), .960 .979 .971 .970 .981 .962 (.9706) / .978 .973 .970 .974 .976 .967 (.9729): dagli
// gains .002-.005 in each of three pairs, mao's pairs go either way. A contact place is the best
// sample of a move in about one move of ten (jakobs2, dagli, mao at 20 rounds) and leaves the
// piece apart in 0.4 % (jakobs2) to 2 % (mao) of them: within the noise throughout, no set past
// its wall more than once.
// 2027-01-03, morning: the shrinking made faster with the same markers. Where the CPU went
// (perf, 20 rounds, seed 0, one core): the overlap measure 55-67 % (swim, jakobs2, shirts, mao),
// its collision test 6-13 %, the circles near a box 6-8 %, the cost's own loop 4-8 %, the
// rounds' weighted total over every pair 2 % on shirts. By the step of a move (swim, jakobs2,
// shirts, mao): places drawn anywhere 31-40 % of the cost's time, about the piece 11-12 %, the
// coarse descents 31-36 %, the fine one 9-10 %, the snap 1-9 %; 85-88 % of the costs end past
// their cutoff. Of the collision tests two fifths to three fifths find the outlines crossing,
// the rest (nearly all with no edges touching) find them apart. Kept,
// each giving the same markers: a descent's step that the strip's edge holds back to where
// the piece stands is not measured (3-8 % of the descents' costs; the held place, whose cost
// counts the refused pairs, still is); the weighted total adds only the pairs that overlap (a
// weight times 0 leaves the sum as it is) and the deepest pair is found in four runs side by
// side; the collision test first asks the pair of edges it last found crossing, a moving piece
// keeping one such pair for each neighbour (two edges that cross meet where both boxes do, so
// the test would come to them or to another crossing: swim's crossing tests 0.53 -> 0.37 of
// 6.5 G cycles, mao's 0.70 -> 0.43); a snap does not measure a place again where the answer
// cannot change (measured whole, or against the very cutoff that holds now: 15-22 % of the
// snap's places, lines beyond the strip's edge coming back to it); the move's last update of
// the pair tables tests the boxes before calling the measure (7 million calls that ended at
// the boxes on shirts); the distance to an outline takes one root, of the least square. With
// --rounds the markers are byte-identical (the --json of all ten sets, seeds 0-2, at 10 and 20
// rounds: 60 of 60 the same after each change). CPU of whole runs at 20 rounds (seed 0, user
// seconds, three runs each, the old and new binary at once on cores 0-2, rotated), before and
// after: albano 3.71 3.72 3.72 / 3.58 3.60 3.56 (3.8 % less), dagli 1.23 1.22 1.23 / 1.22
// 1.18 1.19 (2.4 %), fu 2.54 2.55 2.55 / 2.40 2.39 2.41 (5.9 %), jakobs1 2.04 2.03 2.01 / 1.95
// 1.94 1.93 (4.5 %), jakobs2 2.02 2.01 2.01 / 1.97 1.96 1.96 (2.5 %), mao 4.41 4.43 4.43 / 4.19
// 4.18 4.19 (5.3 %), marques 3.28 3.30 3.26 / 3.13 3.14 3.14 (4.4 %), shirts 7.42 7.37 7.39 /
// 7.05 7.04 7.04 (4.7 %), swim 3.00 2.99 3.00 / 2.89 2.90 2.91 (3.2 %), trousers 12.87 12.80
// 12.79 / 12.14 12.12 12.20 (5.1 %). Below a tenth on every set: the 60 s protocol not run.
// Tried and not kept (the same markers each): (1) the pair likely to weigh the most (its
// weight times the root of the boxes' common area and the neighbour's scale) measured first
// against the whole cutoff, the place dropped where it alone passes it by far more than a
// rounding, else the pairs summed in order with that value taken where the bound it then
// meets could not have cut it short: for every cost, swim, jakobs2 and mao the same, shirts
// 3-4 % slower (7.24 -> 7.53 s); for the drawn places only, the same and shirts 4 % slower. Of
// the probes 28 % passed the cutoff alone, 43 % were taken up in the sum and 29 % were pairs
// the sum in order never reached. (2) Floors of the pairs from the 4 largest circles of each
// piece summed before the drawn places' measures, the place dropped where they pass the cutoff
// by far more than a rounding: 35 % of swim's drawn places (49 % of shirts') dropped so, yet
// 1-5 % slower (swim 2.96 -> 3.07 s, shirts 7.37 -> 7.72); with the pairs out of reach told by
// their squares the same to 1 % slower, from 2 circles the same to 2 % slower: a place dropped
// so is one the measure would have ended early anyway, at its first deep pair. (3) While a piece
// descends, only the pieces whose boxes meet a region about it (its box grown by half its size,
// set anew when a place leaves it) asked: shirts 1 % less, trousers the same, mao 1.7 % more.
// (4) The circles near a box forced inline: the same. (5) The move's last update of the pair
// tables from the values of the cost that chose the place (every cost below its cutoff keeping
// its pairs' values in a list as it runs; the tables the same to the last digit): swim 2.90 /
// 2.90 s, shirts 7.04 / 7.01, mao 4.15 / 4.18, jakobs2 1.95 / 1.97. Counted, not built: half
// or more of swim's and mao's collision tests find the outlines apart, nearly all with no
// edges touching, at 240-340 cycles each (swim 0.93 of 6.5 G cycles in that test alone): a
// bound on the outlines' distance that a small step keeps would skip them, but it costs some
// 20 times the test and the coarse steps pass it.
// 2027-01-03, evening (60 s, one core a run, three at once pinned to cores 0-2, shares 1.00, every
// layout sound; density / best known; the control the unchanged engine on the same cores the same
// hour). Many pieces moved at once where single moves are jammed: the compaction library (compact/:
// Minkowski sums, a linear program a loop over every piece's move, the marker's end pushed towards
// its start) joined to the shrinking without a layer break: the shrinking takes a host's mover
// (NShrinkLimits::compact, the pieces' outlines in, one move a piece out, the moved marker kept
// only shorter, on the strip and sound, a pair it leaves a rounding into each other parted by a
// separation at the new length), and laymor-nest's driver, which links both, hands the marker to
// Compaction() scaled to 10,000 across (the library's tolerances are absolute: its sums' grid a
// thousandth of a unit), lifted by its clearance (it keeps every piece that far above the lower
// edge: a piece on it, or as high as the strip, had no room), 20 loops of a hundredth of the
// height. Cost of a call on a marker of the shrinking: swim (48 pieces) 70-245 ms (1,000-2,600
// reports), mao (20) 3-7 ms, shirts (99) about 0.1 s; jakobs2 1.5-2.6 ms, refused on every marker
// traced: an L laid in a U's mouth lies inside the outer outline of their sum, deeper than any
// overlap the run pushes out (a hundredth of the height), and the whole run fails. On one swim
// marker (seed 0) the simplex's first phase pivoted on without end (the run took 580 s of its 60):
// the reports (a region made, a pivot) are now counted as the run's clock and stop it after 150 a
// piece and 5,000 more (the same marker, the same answer). The control: jakobs2 seeds 0-8 .956 .929
// .977 .969 .950 .956 .951 .956 .956 (.9557, 1 below .94), swim seeds 0-8 .935 .956 .943 .945 .946
// .951 .936 .942 .935 (.9432, 3 below), 9-16 .942 .952 .947 .942 .945 .946 .942 .941 (.9445), mao
// seeds 0-5 .978 .973 .970 .965 .976 .977 (.9732). Tried and not kept: (1) every new best marker
// compacted (the next cut then starts from the shorter marker; swim's compactions take 0.3-1.5 %
// off early, 0.2-0.5 % later): jakobs2 .956 .920 .939 .956 .956 .986 .956 .956 .956 (.9537, 2
// below), swim seeds 0-16 .950 .954 .942 .942 .941 .953 .945 .952 .944, .940 .945 .938 .949 .943
// .939 .943 .947 (.9451, 2 below; seed 0 with the reports counted; against .9439 and 3: by seed
// .0012 more, its standard error .0017), mao .970 .973 .960 .976 .975 .976 (.9717): a compacted
// marker is a local optimum of the programs, and the runs still end at the wall of their basin. (2)
// (1) and, where a separation fails, its least-overlap layout moved as one at the cut's length (the
// strip's end a fixed piece, every overlap of up to a hundredth of the height pushed out by the
// first loop; the chain moved together), kept where the result is sound: jakobs2 .956 .938 .955
// .956 .956 .987 .956 .956 .952 (.9571, 1 below), swim seeds 0-8 .931 .948 .932 .940 .937 .950 .936
// .950 .946 (.9409, 4 below), mao as (1) to the last digit (no failed mao separation parted so).
// (3) (2) with half the cut given back where the cut's length leaves no room: jakobs2 .956 .936
// .955 .956 .956 .988 .956 .956 .952 (.9570), swim .945 .952 .932 .934 .933 .941 .935 .947 .945
// (.9405, 4 below), mao .970 .986 .969 .976 .975 .967 (.9738). Traced (30 rounds, seed 0): of
// swim's 22 failed separations 6 moved and 5 parted so, of mao's 26 2 and 2; the other programs had
// no solution or an overlap deeper than a hundredth of the height (swim 4 and 28 of 50 runs, mao 24
// and 26 of 57). Overlaps of up to three hundredths pushed out (steps as large): swim 34 of 49
// programs without solution, 1 of 21 parted, mao none. The failed layout compacted on a strip free
// to grow: the run hands back the shortest marker it passed through, the overlapping start among
// them, so it comes back shorter than the cut and still overlapping (mao 1760.0 -> 1751.2, then no
// separation there in 200 rounds). jakobs2 with the pairs whose boxes reach a hundredth of the
// height into each other both ways held fixed: 20 of its 25 pieces held, and the program has no
// solution.
// Kept: (4) the best marker compacted once at the end (nothing else changes: a run goes the
// control's way, and what the compaction takes off is told run by run). The ten sets, seeds 0-3:
// albano .982 .984 .980 .981, dagli .964 .968 .969 .962, fu .982 .990 .995 .982, jakobs1 .998 x4,
// jakobs2 .968 .940 .974 .970, mao .979 .973 .970 .965, marques .979 .976 .989 .971, shirts .972
// .977 .973 .974, swim .940 .956 .944 .945, trousers .980 .975 .990 .983; mean .9748 against the
// control's .9745 (albano .982 .983 .980 .980, dagli .963 .966 .969 .962, fu .995 .979 .995 .982,
// jakobs1 .998 x4, jakobs2 .956 .946 .978 .969, mao .978 .973 .970 .965, marques .978 .976 .989
// .971, shirts .973 .977 .973 .973, swim .939 .956 .942 .944, trousers .976 .974 .987 .982). Taken
// off at the end, run by run (per cent of the length): albano .022 .013 .011 .006, dagli 0 .062
// .011 .024, mao .029 .003 .007 .005, marques .019 0 0 .002, shirts 0 0 .058 .054, swim .315 0 .156
// .054, trousers .023 .011 .037 .083, fu, jakobs1 and jakobs2 nothing (jakobs2's runs refused as
// above); .025 % on the mean, about .00025 of density / best known: below the noise, never a loss.
// Swim seeds 4-12 .946 .952 .950 .944 .944 .947 .949 .949 .946 (.9474, none below .94; the control
// earlier the same afternoon .946 .951 .936 .942 .935, .942 .952 .947 .942: .9437), taken off .032
// .193 .128 .227 .206 .067 .074 .159 .218 % (.145 %, about .0014 of swim's density / best known;
// the rest of the difference is the seeds' noise). With --rounds the markers change where the
// compaction takes something off (mao seed 2, 8 rounds: 1807.99 -> 1800.69) and stay the same from
// run to run.
// 2027-01-03, evening (60 s, one core a run, three at once pinned to cores 3-5, shares 1.00 unless
// said, every layout sound; density / best known). Contact places among a move's samples again ((5)
// of the night entry: a corner of the box on a vertex of a piece it overlaps, or in a strip
// corner), now with their share of the samples learned in the run. The 50 places drawn anywhere
// become 62 samples, each a contact place with the share the run learned, else drawn anywhere; a
// contact place takes one of the overlapped pieces (or the strip) at random, one of its vertices
// (of its convex hull for a piece past 12 points) and one of the four box corners, in a turn drawn
// among the allowed ones. The kind of the sample that became the move's place (after the descents
// and the snap) is credited with the share of the piece's overlap the move took away; each kind's
// credit over the samples it spent, both fading by 0.999 a move, gives the contact share between
// 0.1 and 0.9; pieces of at most 12 points and of more keep separate accounts. The unchanged engine
// beside it, in turns on the same cores: jakobs2 seeds 0-8 .956 .936 .978 .970 .956 .956 .954 .956
// .963 (.9585) and again .956 .936 .976 .970 .952 .956 .956 .956 .956 (.9574), dagli seeds 0-5 .963
// .962 .969 .962 .982 .968 (.9678) and .963 .967 .968 .962 .982 .962 (.9675), mao .978 .973 .970
// .965 .976 .976 (.9729) and .978 .973 .970 .965 .976 .975 (.9729), swim seeds 0-8 .938 .957 .943
// .944 .944 .950 .948 .945 .935 (.9450) and .938 .957 .943 .944 .948 .951 .935 .945 .935 (.9440).
// (1) On every set: jakobs2 .956 .951 .963 .949 .956 .956 .956 .931 .956 (.9529), dagli .972 .970
// .979 .972 .984 .981 (.9762), mao .974 .972 .989 .971 .982 .979 (.9778), swim .947 .931 .940 .950
// .958 .942 .938 .948 .951 (.9451; seeds 6-8 at share 0.93). Traced, the run does not learn what
// the trace of (5) suggested: the contact share settles at .55-.59 on jakobs2 as on dagli (.57-.59)
// and mao (.55-.57, .54-.57 for its pieces of many points; swim .44-.48 and .51-.57), a contact
// place becoming the move's place in 16-21 % of jakobs2's moves (drawn anywhere 7-8 %), 17-20 % of
// dagli's, 18-20 % of mao's (9-10 % for its many points), swim's 5-7 %: per sample a contact place
// takes away 1.3 to 2 times the overlap a drawn one does on every set, jakobs2 too, where the runs
// still end lower. A move's gain is not what pays in the run. Kept: (1) where the corners do not
// count (on jakobs1 and jakobs2 the markers are those of the unchanged engine, checked with
// --rounds). The eight other sets, seeds 0-3, beside the unchanged engine run next on the same
// cores: albano .987 .979 .979 .979 / .976 .983 .980 .981, dagli .972 .969 .981 .972 / .963 .975
// .968 .962, fu .995 .995 .990 .995 / .982 .990 .995 .982, mao .974 .972 .989 .965 / .978 .973 .970
// .965, marques .982 .982 .976 .983 / .977 .976 .989 .971, shirts .975 .975 .977 .978 / .973 .977
// .972 .974, swim .944 .932 .945 .932 / .937 .957 .943 .951, trousers .980 .979 .977 .983 / .982
// .974 .988 .978; with jakobs1 .998 x4 (the record's) and jakobs2 .956 .936 .978 .970 (the
// control's above) for both, the ten sets' mean .9756 against .9744, below .94 2 runs (swim)
// against 1 (dagli +.006, fu +.007, mao +.004, marques +.003, shirts +.002, albano +.001, trousers
// -.001, swim -.009). Swim again seeds 0-8: .944 .945 .938 .950 .951 .942 .938 .949 .953 (.9456),
// seeds 9-17 .945 .946 .945 .951 .938 .925 .946 .954 .941 (.9433) against .942 .951 .946 .944 .944
// .946 .943 .939 .951 (.9450): over seeds 0-17 .9445 (4 below .94) against .9450 (3 below), within
// the noise. dagli and mao seeds 6-11, in turns: .980 .960 .978 .979 .982 .962 (.9734) / .968 .963
// .971 .968 .979 .966 (.9692), .987 .977 .981 .967 .974 .960 (.9743) / .971 .979 .968 .960 .965
// .972 (.9691). Over seeds 0-11 dagli .9733 against .9685, mao .9747 against .9710: the gain of (5)
// on the small pieces, larger at the learned share. Tried and not kept: (2) the kept change without
// the hull's contact places (pieces past 12 points draw anywhere only): swim seeds 0-8 .944 .943
// .929 .955 .937 .950 .953 .943 .935 (.9431), mao seeds 0-5 .969 .969 .966 .992 .987 .976 (.9764).
// (3) The choice made by the separations in place of the moves: each separation draws whether its
// moves try contact places (a share of .3 of the 62 samples) or draw anywhere only, the chance of
// each from its partings over its tries (those taking more than 5 rounds; at least .15 each), on
// every set: jakobs2 .962 .941 .956 .956 .941 .956 .956 .956 .928 (.9506), dagli .973 .969 .967
// .976 .969 .966 (.9701), mao .976 .960 .960 .990 .971 .977 (.9725). Traced, a run's 90-200
// separations part about as often either way (jakobs2 19 of 66 without against 51 of 93 with, 10/45
// against 9/45, 4/42 against 12/59, 11/54 against 6/40; mao 3/76 against 1/54, 4/49 against 6/61):
// too few and too alike to tell the kinds apart within a run.
// 2027-01-03, night (jakobs2 alone, 60 s, one core a run, three at once pinned to cores 3-5,
// shares 1.00, every layout sound; density / best known; the control the unchanged engine on the
// same cores the same hour). The control, seeds 0-17: .956 .950 .978 .956 .956 .956 .951 .956
// .956 .947 .936 .956 .946 .931 .956 .956 .956 .956 (.9534, 2 below .94), seeds 18-35: .970 .949
// .945 .946 .956 .962 .956 .942 .956 .956 .957 .956 .956 .956 .949 .956 .956 .951 (.9544); 20 of
// the 36 end at the wall at 23.0, 4 below it. Kept: where the corners count, a trade among the
// moves. After each pass of a separation's round, each piece still overlapping changes places
// with a piece of like area (within a quarter of the larger) or of its box, of another outline
// (the 8 x 8 U, the 8 x 8 hourglass and the 8 x 10 diamond; the 10 x 10 U and the octagon; the
// 10 x 10 triangles; the Ls and the 6 x 6 pieces): each laid centred where the other was, in its
// turn of least weighted overlap, and descended, kept only where the two then weigh less than
// before (their own overlap counted once). A single move takes a piece out of its row only at the
// cost of an overlap as deep as the piece; the trade changes which outline stands in a row of
// whole-unit sides at no such cost, and the rows' fits come apart. Seeds 0-17 .978 .956 .956 .991
// .989 .974 .956 1.000 .970 .975 .956 .956 .956 .956 .985 .962 .967 .951 (.9687, none below .94),
// seeds 18-35 .960 .966 .957 .956 .964 .958 .983 .956 .956 1.000 .976 1.000 .978 .956 .985 .956
// .956 .956 (.9680, none below); over the 36 seeds .9683 against .9539, by seed .0144 more
// (standard error .0026); 13 of 36 at 23.0, 21 below it, three at 22.0 (the best known: seeds 7,
// 27 and 29), none above 23.13 (the control's seeds 10 and 13 at 23.5 and 23.6). The same with a
// chance of one half a piece: seeds 0-17 .974 .980 .956 .945 .948 .946 .956 .956 1.000 .956 .994
// .962 .948 .984 .956 .956 .980 .977 (.9654), seeds 18-35 .956 .956 .975 .952 .985 .984 .956 .951
// .956 .971 .943 .966 .956 .956 .970 .955 .955 .956 (.9611); over the 36 .9633, none below .94
// (the whole chance by seed .0051 more, standard error .0037). jakobs1 seeds 0-3 .998 x4 (as
// before); the eight other sets draw nothing more and nest the same markers with --rounds (seeds 0
// and 1, 8 rounds: the --json of albano, dagli, fu, mao, marques, shirts, swim and trousers
// byte-identical to the unchanged engine's).
// Tried and not kept (seeds 0-17 unless said): (1) where the corners count, a piece still
// overlapping after a pass moved with a piece it interlocks with (their boxes in common at least a
// tenth of the smaller, the two apart) as one, to the pair's place of least weighted overlap (50
// offsets anywhere and 25 about it, the best three descended), with a chance of one half: .956
// .968 .953 .956 .974 .956 .967 .950 .942 .949 .950 .930 .956 .932 .956 .961 .958 .956 (.9541, 2
// below); five seeds below 23.0 against one, but more above it (the pairs' moves cost time). (2)
// (1) with the pair also turned half round together about its box's centre: .956 .956 .974 .956
// .941 .955 .956 .954 .944 .947 .956 .956 .936 .932 .937 .942 .941 .981 (.9513, 3 below). (3) (2)
// only once exploring is down to its smallest cut, and while compressing: .969 .956 .977 .970 .956
// .956 .966 .956 .956 .948 .936 .956 .945 .955 .956 .956 .956 .956 (.9572, 1 below), seeds 18-35
// .953 .950 .942 .946 .956 .962 .968 .958 .988 .960 .936 .956 .956 .956 .950 .956 .956 .953
// (.9558, 1 below); over the 36 .9565, by seed .0026 more (standard error .0016). (4) Below 40
// pieces too, the methods bound once a marker is complete (2 % of the run each, the shrinking
// some 7 s more of the 60): .971 .936 .978 .956 .967 .956 .951 .956 .956 .956 .956 .956 .946 .945
// .944 .951 .956 .956 (.9554, 1 below). With the trade at a chance of one half: (5) (3) with it: .956
// .969 .956 .954 .948 .956 .956 .956 1.000 .956 .985 .965 .948 .985 .956 .956 .980 .978 (.9646,
// against .9654 without (3)); (6) (4) with it: .972 .989 .956 .986 .956 .959 .956 .956 1.000 .967
// .966 .962 .948 .985 .956 .946 .979 .977 (.9678): within the noise, and (4) changes the time of
// every order below 40 pieces.
// 2027-01-03, night (swim alone, 60 s, one core a run, three at once pinned to cores 0-2, shares
// 0.99-1.00, every layout sound; density / best known; the control the unchanged engine on the same
// cores the same hour: seeds 0-14 .945 .934 .938 .952 .951 .942, .940 .950 .953 .947 .950 .947,
// .934 .944 .925 (.9435, 5 below .94), 15-29 .947 .950 .944 .942 .940 .956, .948 .950 .946 .951
// .950 .941, .956 .950 .954 (.9482, none below), 30-41 .949 .938 .947 .947 .936 .945, .950 .953
// .956 .942 .943 .944 (.9459, 2 below); over 0-41 .9459, 6 below). Where a low run falls behind
// (traces of every separation, seeds 0-3, 12 and 14; the best length at 30 % and 80 % of the
// shrinking's time, after compressing, after the end's compaction): seed 3 5941.0, 5852.3, 5820.3,
// 5814.5 (.953); 0 5910.7, 5910.7, 5856.8, 5847.9 (.948); 1 6018.4, 5988.3, 5904.5, 5888.8 (.941);
// 2 6033.6, 5936.1, 5898.5, 5894.2 (.940); 12 6044.6, 5969.3, 5948.2, 5930.0 (.935); 14 6028.7,
// 6013.6, 5989.8, 5983.0 (.926). A run ends at its length at 80 % less 0.5-1.7 % (compressing
// 0.35-1.4 %, the compaction 0.07-0.3 %), in the seeds' order at 80 % but for seed 1 (past 2 and
// 12 by its compressing): the low seeds are those whose exploring stalls high. From about a
// quarter of the time on, exploring cuts 0.5 % (0.25 % after six failures) and parts about once
// in 6 to 8 separations of 1-3 s (2-4 % of the time each): from 30 % to 80 % 0 to 4 partings (seed
// 0 none, at 5910.7 from 26 % to 81 %),
// where compressing's first cuts of 0.1 % part four to eight times running. A run: 54-87
// separations, 36-70 first tries (18-52 parting), 16-19 retries (2-4 parting). Tried and not kept
// (seeds 0-14 beside the control's .9435; each only where the loose pieces have more than 12 points
// on the mean, which of the ten sets is swim alone: the other nine nest the same markers with
// --rounds): (A) the best marker compacted (the end's compaction) once compressing begins, and
// compressing on from it: .946 .930 .940 .951 .951 .942, .938 .943 .954 .945 .950 .947, .932 .942
// .925 (.9423, 5 below). (B) (A) and again at 90 %: .948 .930 .940 .932 .949 .942, .938 .943 .953
// .946 .950 .947, .932 .941 .925 (.9410, 6 below); a compacted marker is one that compressing's
// small cuts then part less often. (X) Compressing's cut times a factor grown by half after a
// parting and cut by a third after a failure (a quarter to three): .951 .938 .940 .940 .958 .942,
// .945 .942 .953 .946 .946 .947, .930 .944 .926 (.9433, 5 below). (Y) Compressing's cut from its
// last outcome alone (0.1 % first, 1.3 times after a parting up to 0.25 %, halved after a failure
// down to 0.001 %): .945 .934 .941 .933 .956 .942, .948 .947 .952 .946 .945 .947, .934 .943 .930
// (.9430, 4 below). (W) Compressing from the first moment past half the time at which exploring has
// found no shorter marker for a quarter of it (the cuts' schedule over the time left): .951 .938
// .940 .935 .951 .942, .950 .950 .953 .944 .947 .947, .934 .943 .926 (.9435, 5 below): seed 0
// gains, seeds that part late in exploring lose as much. (P) A compressing cut that fails with at
// most four pieces overlapping worked on once more at its length from its failed marker with one of
// them turned half round: .945 .933 .940 .950 .953 .942, .939 .950 .955 .946 .947 .947, .940 .944
// .926 (.9438, 4 below). (R) (P) without the turn (the failed marker with its grown weights): .948
// .934 .940 .953 .950 .947, .939 .950 .953 .946 .951 .947, .937 .941 .925 (.9440, 5 below). (U)
// Every exploring retry's exchange of two large pieces followed by one of the overlapping pieces
// turned to its other allowed turn about its box centre: seeds 0-14 .938 .953 .938 .949 .949 .947,
// .934 .947 .952 .948 .944 .946, .948 .943 .941 (.9451, 3 below), 15-29 .955 .949 .958 .942 .932
// .952, .952 .952 .940 .957 .954 .944, .940 .941 .950 (.9478, 2 below), 30-41 .944 .940 .947 .946
// .940 .920, .952 .937 .939 .946 .941 .930 (.9402, 4 below); over 0-41 .9447 and 8 below against
// .9459 and 6 (by seed .0012 less, its standard error .0014). (T) (U) on half the retries: .952
// .940 .935 .946 .941 .939, .938 .946 .958 .944 .946 .942, .940 .937 .952 (.9438, 5 below). (V)
// Half the retries one overlapping piece turned in place of the exchange: .942 .945 .942 .952 .958
// .942, .937 .942 .930 .948 .943 .935, .959 .948 .938 (.9440, 4 below). Compressing's variants move
// a run by a few hundredths of a per cent; the retries' turns move single seeds both ways: the stall
// of the exploring at a length where a 0.5 % cut fails still decides the run.
// 2027-01-03, night (60 s, one core a run, three at once pinned to cores 6-8, shares 1.00, every
// layout sound; density / best known; the control the unchanged engine built from the same tree,
// run next on the same cores). Tried and not kept: the bound of a modest order's methods once a
// complete marker is held (2 % of the run a method) below 40 pieces too (the sets of 12-30
// plain pieces: albano, dagli, fu, jakobs1, jakobs2, mao, marques), so that the quick methods
// leave the shrinking most of their 9 s. Seeds 0-5 then 6-8, change / control: albano .980 .981
// .985 .975 .984 .982, .980 .985 .987 / .988 .979 .979 .979 .980 .976, .979 .985 .981 (.9820
// against .9805), dagli .972 .971 .958 .971 .984 .982, .965 .968 .978 / .971 .969 .979 .972 .984
// .982, .981 .961 .978 (.9721 against .9751), mao .978 .979 .989 .971 .993 .980, .987 .971 .972 /
// .974 .974 .989 .965 .982 .980, .987 .977 .973 (.9799 against .9779), marques .983 .983 .987
// .983 .979 .971, .978 .981 .980 / .983 .983 .976 .983 .979 .976, .978 .976 .970 (.9805 against
// .9783); the four sets by seed .0006 more, its standard error .0011. shirts and trousers (modest
// already, the same engine both ways: the noise) .9769 and .9767, .9808 and .9808. Seeds 0-3: fu
// .995 x4 / .995 .995 .990 .995, jakobs1 .998 x4 both, jakobs2 .956 .936 .975 .956 / .956 .943
// .976 .970; the ten sets' mean (swim not changed, the lead's .946 .934 .946 .935 for both) .9759
// against .9763, below .94 3 runs against 2. The seconds the quick methods spend on fresh seeds
// are worth about as much to the small sets as the same seconds of shrinking.

// 2027-01-03, late night (60 s, one core a run, nine at once pinned to cores 0-5 and 9-11, shares
// 0.99-1.00, every layout sound; density / best known). The trade of places kept above for the
// sets where the corners count, on every set (the other nine sets, seeds 0-3, beside the engine
// without it run the same hour): albano .993 .981 .993 .986 / .989 .979 .978 .977, dagli .981
// .974 .970 .968 / .972 .976 .981 .972, fu .995 .995 .988 .995 / .995 .995 .991 .995, mao .977
// .971 .972 .971 / .974 .974 .989 .965, marques .971 .981 .980 .976 / .983 .982 .976 .983, shirts
// .973 .977 .969 .979 / .975 .976 .977 .979, trousers .984 .986 .982 .985 / .981 .976 .981 .978
// (jakobs1 and jakobs2 take it already): mixed, within the noise but for albano and trousers up
// and mao and marques down. Swim: seeds 0-8 .950 .951 .953 .965 .957 .948 .962 .940 .946 (.9525)
// against .945 .935 .940 .951 .954 .942 .944 .950 .953 (.9461) the same hour, seeds 9-17 .956
// .943 .957 .939 .934 .957 .935 .955 .944 (.9465, 3 below .94) against the earlier control's
// .947 .950 .947 .934 .944 .925 .947 .950 .944 (.9431): over 0-18 about +.005, below .94 4 of 18
// against 4. Kept: the trade where the loose pieces' outlines pass kContactFewPoints points on the
// mean (of the ten sets swim alone; the other eight sets' markers with --rounds byte-identical).
// The ten sets with it, seeds 0-3 (the eight from the run without it, swim from the run above):
// mean .9786, none below .94.
// 2027-01-04: the overlap measure made faster with the same markers. Where swim's CPU went (perf,
// seed 0 at 60 s, one core): the measure 45 % (its rows of circle pairs: each of a's circles tested
// against b's near circles, then the pairs within reach summed), the collision test of the outlines
// 7 % (12 % with its edge picking and crossings), the circles near a box 5 %, the cost's own loop
// 4 %, and most of the rest the methods before the shrinking (17 of the 60 s); by caller (30
// rounds) the places drawn anywhere and about the piece (and the snap) 54 % of the measure's own
// time, the descents 38 %, the trade of places 5 %. Counted (swim, 30 rounds, 75 million measures):
// 17 % end at the directions' test, 21 % at the bound, 26 % run to the end with circles met, 36 %
// ask the outlines (59 % of these find them apart); a measure goes through 6.4 of a's circles, 1.7
// of b's within reach of each. Kept, each giving the same markers: an odd last pair of a row worked
// out with the one before it in the two-wide step (a copy of itself in the second lane, its share
// masked to a zero: adding a zero leaves the sum as it is) in place of a scalar step; the box of
// b's near circles grown as they are gathered, both axes at once; 32 directions for the reaches in
// place of 16 (more neighbours whose boxes meet told apart at a glance: a line between the two
// proves the measure's 0); the engine's library built with no errno for its roots. With --rounds
// the markers are byte-identical (the --json of all ten sets, seeds 0-2, at 6 and 15 rounds: 60 of
// 60 the same). CPU at fixed rounds (user seconds, the unchanged engine and the new one in turns on
// one core, three times each): swim seed 0 at 30 rounds 10.33 10.16 10.09 / 9.16 9.60 9.39 (8 %
// less), seed 2 at 20 rounds 5.35 5.51 5.28 / 5.07 5.11 4.91 (6.5 %), mao seed 0 at 20 rounds 4.17
// 4.06 4.07 / 3.85 3.69 3.78 (8 %), jakobs2 seed 0 at 15 rounds 3.80 3.74 3.75 / 3.56 3.40 3.49
// (7 %), shirts seed 0 at 15 rounds 5.90 5.67 5.97 / 5.61 5.47 5.65 (4.5 %); by step (swim seed 0
// at 30 rounds, mao): the directions 1 %, the odd pair 2.5-4 %, the box 4-5 %. At 60 s (swim seeds
// 0-2, the shrinking's 42 s): moves a second 11756, 11153, 12485 / 12430, 12136, 13295 (6 to 9 %
// more), separation rounds a second 482, 432, 510 / 489, 490, 546. Swim at 60 s (every run counted,
// density / best known, one core a run, three at once on cores 4-6, shares 1.00, every layout
// sound), the new engine / the unchanged one run next on the same cores: seeds 0-14 (a build whose
// direction table differed in last digits: the same markers) .954 .955 .951 .949 .956 .948, .961
// .958 .945 .956 .951 .957, .940 .940 .958 (.9520, 1 below .94) / .949 .949 .953 .966 .955 .948,
// .955 .941 .945 .953 .938 .954, .940 .941 .957 (.9495, 2 below); seeds 15-41 .935 .955 .952 .954
// .945 .953, .943 .948 .936 .959 .940 .959, .942 .953 .957 .933 .943 .949, .932 .951 .942 .935 .958
// .938, .955 .951 .935 (.9463, 8 below) / .934 .955 .953 .948 .945 .953, .942 .948 .940 .959 .930
// .942, .944 .953 .951 .933 .944 .952, .932 .952 .941 .937 .951 .937, .959 .951 .935 (.9451, 8
// below); over the 42 .9484 and 9 below against .9467 and 10, by seed .0017 more (its standard
// error .0009): the runs follow the same path until the clock first parts them, and the gain is
// what a few per cent more time gives. The nine other sets at 60 s, seeds 0-3 (the same cores,
// shares 1.00, every layout sound): albano .988 .979 .978 .977, dagli .971 .969 .980 .982, fu .995
// .995 .990 .995, jakobs1 .998 x4, jakobs2 .978 .956 .956 .990, mao .978 .972 .989 .971, marques
// .983 .983 .989 .983, shirts .976 .976 .976 .979, trousers .980 .976 .977 .987; mean .9819
// (today's engine about .978); the ten sets with swim's seeds 0-3 .9789, none below .94. Tried and
// not kept (the same markers each; CPU beside the unchanged engine, or the step before, in turns):
// (1) a measure's shares left until some pair may meet (centres closer than the radii's sum, within
// a billionth), so that the outlines found apart need none: 3-4 % slower (the waiting list costs
// more than the roots it saves). (2) Every row's pairs listed first, their shares worked out side
// by side over the rows: 18 % slower; in batches of at least four pairs, the bound asked at each
// row's end: 15-19 % slower (the rows past the bound's end). (3) b's circles four at a time in a
// row's test (padded to four): 3 % slower. (4) -O3 on the library: 2-4 % slower. (5) A copy of the
// measure built for AVX2, chosen at run time (the same source, three-operand instructions): the
// same time. Measured only (it changes the markers): 16 circles a piece in place of 24, swim seed 2
// at 20 rounds: 16707 moves a second against 15019 (11 % more: the rest of a move stays), not
// screened.
// 2027-01-04 (shirts alone, 300 s, one core a run, four at once pinned to cores 0-3, shares 1.00,
// every layout sound; density / best known). Where a long run's time goes. The unchanged engine at
// 300 s, seeds 0-7: .990 .974 .982 .979 .981 .976 .979 .976 (.9796; seeds 0-3 again, traced: .990
// .975 .980 .980), at 60 s on the same cores .975 .975 .978 .971 .966 .983 .975 .981 (.9755): here
// the long runs gain .004. A modest order, shirts' methods take 2 % of the run each (6 s at 300 s)
// and the shrinking the rest (280 s); their start (83-84 %) is not the limit, but it changes with
// the clock from run to run (seed 0's first parting at 63.50 in one run, 63.26 in the next), so
// each run's path is its own from the first cut (seed 1's start repeats). Traces of every
// separation (seeds 0-3): 265-364 separations a run at 300 s (71-93 at 60 s); the best at 20 % and
// 80 % of the shrinking and at the end: seed 0 60.55, 60.25, 60.00; seed 1 61.04, 61.04, 60.93;
// seed 2 61.37, 60.96, 60.60; seed 3 61.24, 60.90, 60.61. Exploring's fresh cuts of 0.125-0.5 %
// part 29 of 110 (most early), its retries from disturbed failed markers 17 of 359 at those cuts
// and 3 of 253 at the smallest (0.05 %): seed 1 makes 138 retries there from 18 % to 80 % and none
// parts. Compressing's fresh cuts part 10 of 197 at 0.05-0.1 % and 52 of 299 below, and gain about
// as much in the 56 s of a 300 s run (0.05-0.32) as in the 12 s of a 60 s run (0.12-0.38): they
// finish a marker, they do not use time. What decides a run is the basin its first fifth reaches
// (seed 0 at 60.55 by 18 %). Tried and not kept (seeds 0-3 beside the control above; each but (2)
// only after a long stall on the clock, so that a run of a minute or so and the markers of --rounds
// stay as they were): (1) A kick after 40 s without a shorter marker at the smallest cut with 40 s
// of exploring ahead: the best marker on a strip 1 % longer, its places stretched, three exchanges
// of large pieces, separated there and walked on from (cuts of the last marker separated, the best
// kept apart): .982 .977 .974 .977 (.9776); 4 of 7 kicks did not separate even on the longer strip.
// (2) Exploring and compressing once every 60 s of the shrinking's time, each cycle from the best
// marker at the first cut again: .978 .977 .978 .979 (.9779); the later cycles' compressing gains
// little. (3) After 30 s failing at the smallest cut with 30 s of exploring ahead, the cuts from
// the first again (fresh cuts of the best, halved as before): .979 .977 .980 .980 (.9787). (4) (3)
// with the best marker first moved as one (the end's compaction): .978 .978 .977 .979 (.9781); at
// the stall the compaction took nothing off. (5) After 30 s failing at the smallest cut with 30 s
// of exploring ahead, fresh cuts of the best (a new line, even weights) in place of the disturbed
// retries, halved every six failures down to 0.01 %, until one parts: seeds 0-7 .978 .976 .980 .981
// .981 .975 .985 .971 (.9784 against .9796); such cuts part 7 of 193 (against the retries' 1 %),
// each for a few hundredths. The same rule checked in pairs on one clock-free path: with --rounds
// 330 (about a 300 s run's separations) and the rule let act as on 300 s, against the same binary
// without it, seeds 0-7: .9797 .9785 .9782 .9817 .9809 .9765 .9664 .9718 (.9767) against .9796
// .9774 .9782 .9803 .9809 .9808 .9700 .9754 (.9778); the paths are one until the rule first acts
// (seeds 2 and 4 never stall: the same markers), after it +.0001 +.0011 +.0014 -.0043 -.0036
// -.0036. Every form lifts seed 1 (.976-.978 against .974-.975), but where the paths can be paired
// the other stalled seeds lose as much, and none gains beyond the noise of four seeds (about
// .0025). The long runs already gain here; what they lack is a better basin early, which no rule
// after a stall gave.
// 2027-01-04 (jakobs1 alone: strip 40.004, 25 pieces of whole-unit coordinates; one core a run, up
// to eight at once pinned to cores 0-7, shares 0.99-1.00, every layout sound; lengths, each of them
// density / best known .998). Where its wall at 11.0 stands: a horizontal line across the marker
// that meets only rectilinear pieces in axis-aligned turns totals whole units, so below 11 each
// such line must total at most 10; the unchanged engine's markers at 11.0 hold bands of such lines
// at exactly 11 (seed 0 at 20 s: six bands, 11.5 of the 40.004 high, the two 6 x 6 Ls with the
// 1 x 4 bar, the 6 x 3 bar with the 5 x 5 square, ...; seed 1: six, 11.9). The cuts below it do not
// fail as thin slivers: in the least layouts of the failed separations (seed 0, cuts of 0.125-0.5 %
// from 11.00-11.03) nearly every overlapping pair needs a push of 0.2 to past 2 along the strip (or
// across it) to part: 5-12 pairs over 8-15 pieces, least overlap 3.9-12. Tried and not kept (each
// run 11.0000-11.0005; control and every variant print 89.08 %): (1) A squeeze: the failed
// marker's places pressed into a strip 2 % shorter (the centres in proportion), separated there
// from even weights, its least layout spread back and worked on at the cut's length, on every other
// retry: seed 0 at 60 s 11.0002 (5 %: 11.0002; 1 %: 11.0000); the squeezed separations end with a
// least overlap of 9-23. Only where the failed layout is a thin jam (every overlapping pair parted
// by a push along the strip of twice the cut) at the smallest cut: no failed layout was one; seeds
// 0-5 at 120 s all at the wall. (2) A drop: the smaller piece of each overlapping pair of the
// failed layout taken out, the rest separated at the cut's length (they part at once), the pieces
// laid back, the largest first, where four moves find them least overlapping, then worked on (on
// every other retry, or on every one): seeds 0-3 at 120 s at the wall both ways; the pieces go back
// where they were (the next separation ends at the same least overlap in 200 rounds). (3) A walk on
// sound markers at the best length towards slack in every line. The tight height: the height of
// the lines across the best marker whose free length is below the cut (exact: a piece's width is
// linear between its vertices' heights); once it reaches a tenth of the strip's height, the
// retries give way (every other one, or every one) to up to 20 or 50 steps that each take the best
// marker, lay one or two pieces that cross tight lines anywhere in a turn drawn (or exchange two
// large pieces), separate at the best length (10 rounds a strike and 2 strikes, or 30 and 3) and
// keep the marker where it parts with less tight height (or no more). It takes the bands away:
// seed 0's walk from 11.4 to 7.0 in a minute, at 300 s from 11-14 to 0.95-5.6 (the bands of
// whole-unit lines at 11 in the runs' last markers 1.4-5.1 high, seed 0 one band of the 6 x 6
// square, the 6 x 3 bar and the notched 5 x 2, 1.37 high) and once to none (seed 0 at 74 % of
// the shrinking: a sound marker at 11.0025 whose every line has 0.0055 free), but no run passes
// 11.0: at 120 s over the variants (seeds 0-4) 11.0000-11.0005, at 300 s (seeds 0-3) 20 steps
// every other retry 11.0001 11.0001 11.0001 11.0000; 50 steps, no more kept 11.0000 11.0002
// 11.0001 11.0000; every retry 11.0000 11.0001 11.0002 11.0001; with one tight piece and one other
// on a third of the steps 11.0001 x4, every retry 11.0000 11.0000 11.0000 11.0001; 30 rounds a
// strike 11.0001 x4. Slack in every line is not enough: from seed 0's marker with no tight line
// the cuts to 10.997 still fail (least 2.4-9.5 over 5-17 pieces, 19 cuts), the pieces' free
// lengths standing at different places along the lines (a chain of pieces pressed end to end
// can step from line to line), and the compressing's cuts bring the marker back to 11.0000 with
// its bands again. (4) (3) with one tight piece and one other on a third of the steps, on every
// retry, and a marker the walk leaves with no tight line moved as one by the compaction (the
// end's): seeds 0-7 at 300 s 11.0002 11.0000 11.0001 11.0000
// 11.0000 11.0000 11.0001 11.0000; walks reached no tight line only early (seeds 0 and 7, at 3-4 %
// of the shrinking, the slack that of cuts of 0.25-0.5 %), and the compaction took those markers
// from 11.04 and 11.11 to 11.0005 and 11.0002, not past 11.0.
// The wall is one of arrangement: the lines' slack is there, but no chain of single moves, trades
// or walks found the marker whose pieces can close it up.
// 2027-01-04 (jakobs1 alone, 300 s, one core a run, two at once pinned to cores 13-14, every
// layout sound; lengths). The wall at 11.0 read as one of phases: of its 25 pieces 16 have every
// edge along an axis and whole-unit vertices, and two such pieces meeting along a vertical edge
// lie at x equal modulo 1; below 11 a line that meets only such pieces holds at most 10 units of
// them, so a shorter marker needs slanted pieces (or gaps) from the strip's lower edge to its
// upper edge between the pieces held by its start and those held by its end. Checked on four
// markers at 11.0 (seeds 0 and 1 at 20 s, seed 0 of (1) and (2) below at 300 s): the
// straight-edged pieces at x within 0.0002 of a whole unit (16, 16, 16 and 14 of 16, the two
// others with gaps about them), the lines meeting only such pieces 13.9-18.0 of the 40.004 high,
// 9.0-12.0 of it filled end to end (11 units), the nine slanted pieces in two or three clusters at
// different heights. At 20 s the exploring never gets to its smallest cut: from 11.0 its cuts of
// 0.5 % and 0.25 % (10.945, 10.9725) lie below the best known, and six failures at each come
// first. Tried and not kept: (1) A start with a spine: on every third failure at a length once the
// exploring's cut is below its first, the marker laid anew at that length: a band across the strip
// as wide as the slanted pieces fill at the marker's density (3.6; at least each one's narrowest
// turn, 6), at a place drawn, the slanted pieces stacked down it the largest first in their
// narrowest turns (those past the strip's height laid in the band where they overlap least), the
// straight-edged ones as they lay in the best marker, those past the band's centre moved back by
// the cut, each held to its side of the band and, where it overlaps, moved to its least overlap
// there, the largest first; separated from even weights. Seeds 0-3: 11.0000 11.0000 11.0000
// 11.0001 (as the control below); 249 such separations below 11 (245 of them at 10.98 or more),
// none parted, least overlap 8.2-8.9 on the mean against 5.8-7.0 for the runs' 609 other
// separations below 11 (none parted either), 630 rounds each on the mean. Their layouts of least
// overlap hold the slanted pieces scattered again and the straight ones in whole-unit rows end to
// end, overlapping pairs of both kinds (straight with straight up to 2.0 in area, with a slanted
// one up to 1.1). With the straight pieces only held to their sides (a start of 70 of overlap
// against 49), seeds 0 and 1: 11.0001 11.0001, 107 such separations below 11, none parted, least
// 7.6-8.4. (2) A cut along a path: straight-edged pieces meeting along a vertical edge (within
// half the cut) move as one run, a run held by the strip's start stays, one held by its end moves,
// one held by neither moves as its box's centre lies past the line; only runs from the start to
// the end are parted at the line. Seeds 0-3: 11.0000 11.0001 11.0001 11.0001; 923 exploring
// separations below 11 (859 at 10.98 or more), none parted, least 5.5-7.3 on the mean. The same
// binary with neither, seeds 0-3: 11.0001 11.0001 11.0000 11.0002; 978 exploring separations below
// 11, none parted, least 4.6-6.5. The reading holds; what fails is a start the separation keeps:
// weighing only overlap, it lays the slanted pieces back into clusters and the straight ones into
// rows of whole units (the 11.0 markers' basin) from a spine as from a straight cut.
// 2027-01-04, later (jakobs1 alone, 300 s, one core a run, two at once pinned to cores 13-14,
// every layout sound; lengths). Tried and not kept: the separation weighing the rows. The loose
// pieces of axis-parallel edges whose vertices lie on a common grid (the grid's unit the least
// vertex coordinate over a divisor up to 12; 16 of the 25, unit 1), where other loose pieces are
// slanted; in a separation at a length below a whole number of units under the best length
// (every cut below 11.0), a move of such a piece weighs, besides the overlap, its contacts with
// the others of its kind: the measure of each pair's overlap with the piece moved a quarter of a
// unit either way along the strip, times 0.2 and the overlapping pairs' mean weight (by their
// overlap, so that the term keeps pace with the weights as they grow; at a flat 0.2 or 1.0 the
// layouts of least overlap at 60 s held the same rows). Seeds 0-3: 11.0000 11.0002 11.0002 11.0001; 778 separations below
// 11, none parted, least overlap 5.8-9.0 on the mean (2.0-3.2 at least), 425 rounds each on the
// mean. The same binary without it: 11.0001 11.0002 11.0000 11.0001; 1230 separations below 11,
// none parted, least 4.7-7.1 on the mean (1.4-2.5), 445 rounds. Seed 0 with 1.0 in place of 0.2:
// 11.0003, 185 separations, none parted, least 12.3 on the mean; with half a unit in place of a
// quarter: 11.0000, 206, none parted, least 7.4. The term costs a third of the separations (two
// more measures a move per neighbour of its kind) and raises the least overlap; in the layouts
// of least overlap at 60 s (seed 0, weights 0.2 and 1.0) the straight pieces still stand end to
// end across the strip, a 6-wide and a 5-wide piece side by side over 5 of the height: a row
// parts only when one of its pieces leaves it for a place far off, which the contacts' small
// cost does not pay for against the overlap that place costs.
// 2027-01-04, later still (jakobs1 alone, one core a run, eight at once pinned to cores 6-13,
// every layout sound; lengths). Tried and not kept: a walk guided by a least cut. The cost of
// cutting a sound marker by d: which pieces move back by d (those held by the strip's end)
// and which stay (those held by its start) chosen so that the slivers they then overlap
// weigh least, a maximum flow between the strip's start and its end over every pair's area
// swept by the shift (each pair's stretches on 512 lines across the strip). At zero the
// marker shifted so is sound at the shorter length: no separation needed, the whole-unit
// rows and the chains of them that step from line to line counted alike. (1) As the cut
// itself, in place of the straight line (always, or one cut in two): 60 s, seeds 0 and 1,
// 11.0002 x4 against 11.0002 11.0001; the separations below 11 end at a least overlap of
// 6.4-9.2 on the mean against 5.7-8.1 (slivers weigh the measure's floor each, as deep
// overlaps do). (2) At the smallest exploring cut, every other retry: up to 20 steps on a
// marker of its own at the best length, each taking a piece at the least cut's parted pairs
// to a place and turn drawn anywhere (on half the steps trading places with a piece drawn),
// separating at the best length (100 or 300 rounds at most) and keeping the marker where it
// parts with no greater least cut (the exploring's cut, 0.05 %); then that marker cut so and
// separated. 300 s, seeds 0-3: 11.0001 11.0000 11.0001 11.0000, its least cut from 0.04-0.06
// (7-11 of the height blocked) down to 0.013-0.035 (2.4-6.4), stalled there; with the trades
// and 300 rounds 11.0000 11.0000 11.0001 11.0001 and 11.0001 11.0001 11.0000 11.0001 (least
// cut 0.009-0.046); the walk's cut 4 and 8 times the exploring's: 0.15-0.40 (7-9 of the
// height) at the end; 50 steps, from the first exploring cut, or keeping a greater cut with a
// chance (exp of its rise over 5 % of the cut), seeds 0 and 1 each: 11.0000-11.0002. No
// separation below 11 parted; those after a walk ended at a least overlap like the others'
// (3.1-8.8 on the mean against 5.6-8.2). The walk's marker at 11.005 (seed 4, 200 s) held a
// gap of 0.005 (its length less 11) between the pieces held by the start and those held by
// the end almost all the way up, blocked at 0.9 of the height: the rows of 11 units were
// still there, each with just the marker's slack; relocating a single blocking piece and
// separating lays it back into a row.
// 2027-01-04, last (jakobs1 alone, 300 s, one core a run, three at once pinned to cores 9-11,
// every layout sound; lengths). Tried and not kept: (1) A band laid anew. On every other retry
// below the best length, the pieces meeting a range of heights along the whole strip (a tenth to
// three tenths of its height, about a line whose pieces add up to the length or past it) taken
// out and laid again at the cut's length one by one, in an order drawn (at random, the largest
// first, or the slanted ones first), each at the least overlap of 200 places and turns drawn in
// the band, descended, and slid towards the start and the lower edge while it lies clear; the
// best of four such lays separated from even weights. Seeds 0-2: 11.0000 11.0001 11.0001; 336
// lays (7.4-7.6 pieces out on the mean) starting at 43-64 of overlap on the mean, none of their
// separations parted (least 6.0-7.2 on the mean against 5.4-7.4 for all the runs' 689
// separations below 11, none parted): the separation lays the band's pieces back into rows of 11
// as it does a cut marker's. (2) A taller strip. The unchanged engine on jakobs1 made taller,
// seed 0: 40.5 high 11.0000 (60 s), 40.8 11.0002, 41.2 11.0002, 42 10.5003 (40 s), 43.5
// 10.0004, 45 10.0001: with up to 1.2 of height to spare it stops at 11 as on the strip itself,
// past that at half and whole units. The best marker cut below 11 and separated on a strip 0.9
// taller (every third retry; under 41, so that no line of constant x meeting only straight pieces
// holds more than it may at the end), then lowered: seeds 0-2 11.0000 11.0001 11.0000, 184 such
// separations, none parted (least 4.6-6.2 on the mean, as at the strip's own height). On a strip
// 2 taller some part (seed 0 at 120 s, cuts to 10.9887 and 11.0025), but lowering it in steps of
// 0.1 (three retries from the failed marker disturbed, then the step halved) stalls 1.12 above
// the strip's height: lines of constant x meeting only straight pieces total whole units too, and
// at 41 they must give up a unit, the same wall turned across. (3) The first 30 % of the
// shrinking's time on the strip 2 taller until the length is 10.6 (or 10.8), that marker
// stretched along the strip to 10.99 (or 10.995), separated there and lowered as in (2), when
// stalled taken up again with a quarter of the step until 75 % of the time (or the step grown by
// half after each success). The taller strip's phase reached 10.595-10.597 (seeds 0, 3, 4, 5)
// or stopped at 10.646-10.742 (seeds 1, 2, 6; to 10.8: 10.771-10.796, seeds 0-2); the lowerings
// stalled 0.29 (seed 5), 0.52 (seed 3), 0.87-0.99 (seed 0, three ways) and 0.94-1.02 (seeds 1,
// 2, 4) above the strip's height, each at a marker whose every lowering (steps of 0.002-0.025,
// three retries from the failed marker disturbed) failed; seed 3 at 600 s, taken up until 90 %,
// stalled where it did at 300 s (246 lowerings). The runs (the rest of the time the shrinking as
// before) ended at 11.0001 11.0001 11.0001 (seeds 0-2, 10.995), 11.0003 11.0001 11.0001 (to
// 10.8), and seeds 0 and 3-6 at 11.0001 11.0003 11.0001 11.0000 11.0000. However the marker
// comes to the strip, it meets a wall of whole units across the way it is pressed: rows of 11
// when the length shrinks, columns of 41 (and of 40.5 and others after) when the height does;
// the lowered markers are below 11 with no row of 11 and no column of 41 (about 88.5 % at the
// best, seed 5: 10.99 long, 0.29 taller than the strip), a basin the strip's own shrinking never
// reaches.
// 2027-01-04, later: every strip above had been nested to the whole part of its height (the
// engine's growing of the marker, as the marker program nests its fabric, took it: jakobs1's
// 40.004 as 40, jakobs2's 70.007 as 70, fu's 38.0038 as 38; two pieces 5.2 high on a strip 10.9
// high laid side by side). laymor-nest now nests to the height its file gives. The taller strips
// of 40.5 and 40.8 in (2) above were nested at 40, the one of 41.2 at 41. After, 60 s, beside the
// engine of before on the same cores (every layout sound): fu seeds 0-3 .994 both; jakobs2 seeds
// 0-19 .966 both (by fours .961/.973, .959/.976, then seeds 8-19 .970/.960: the noise); jakobs1
// seeds 0-2 11.0003 11.0002 11.0001, at 300 s seeds 0-3 11.0000 11.0002 11.0001 11.0001: the
// 0.004 to spare does not open the wall. With 3 threads for 20 minutes (before, seed 0) 11.0000.
// The strip turned: jakobs1's pieces on a strip as high as a length just below 11, the length
// minimised the other way (300 s, one core a run): 10.999 high 40.5058 40.5068 (seeds 0, 1),
// 10.995 high 40.0102 40.9346 41.0102 41.0190 40.0404 (seeds 0-4), 10.99 high 40.0603 40.8242
// (before the height was kept, 10.98 gave 43.0001 and 42.5346: nested at 10). A turned marker of
// length 40.004 or less is a jakobs1 marker below 11: turned, the rows of whole units that block
// the cuts lie across the fixed height from the start, and the length the search must reach
// (40.004) lies above the wall of 40; the turned runs stop at walls of 41 and just above 40. At
// 900 s (a loaded core): 10.995 high 40.0213 and 40.5227 (seeds 0, 4), 10.99 high 40.0269.
// Tried and not kept, the strip turned within a run (jakobs1, 300 s, one core a run, every
// layout checked by shapely): where every piece takes every quarter turn, the strip itself given
// 30 % of the time, then the same pieces on a strip as high as its best marker is long less
// 0.05 % (11.0000 to 10.9945), the same methods and shrinking, a turned marker no longer than the
// strip is high turned back a quarter turn (each piece's turn less one quarter, its box's corner
// at (y0, Lt - x1)), checked as every marker and kept when shorter. Seeds 0-3: no turned marker
// came within 40.004, every run 11.0000-11.0002 as before. With 10 % for the strip the turned
// strip reached 40.36 40.78 40.99 41.03 (cut 0.05 %) and 40.78 40.82 (cut 0.1 %); with 3 %
// (seeds 0-5) 40.016 40.28 40.70 40.78 41.01 41.01. Elsewhere at 120 s (seed 0, 30 % for the
// strip) fu 91.93 %, jakobs2 84.12 %, marques 90.28 % against 91.93, 84.36 and 90.42 with the
// whole time on the strip. The turned strip meets its own walls (columns of 41, then just above
// 40) as the strip meets rows of 11.
// 2027-01-04, last of the day (jakobs1 unless named, one core a run, up to twelve at once
// pinned, every layout checked by shapely). Markers below 11 lie in the basin the turned strip
// reaches: its markers pressed back into the strip's height by a run of linear programs (each
// piece slides along the slopes it rests on, every pair kept apart along the edge normal that
// parts their triangles furthest: TradeAcrossForLength) give 10.998 from a turned marker 10.995
// high and 40.0102 long, 10.9995 from 40.0404, 10.9993 from 40.0603 (10.99 high), 10.996 from
// 40.0052; a turned marker at a wall of 40.5-41.0 cannot be pressed below 11. The turned strip
// alone (10.995 high) reaches 40.0x in 1 of 12 runs of 300 s (seeds 30-41), 1 of 12 of 240 s,
// none of 12 of 100 s; taller strips (40.02, 40.05, 40.1 high), pressed into 40.004: every run
// 11.0 (the strip's own shrinking never leaves its rows). Kept: a run of 300 s or more whose
// every piece takes every quarter turn, where at least half the pieces are straight-edged on one
// grid (WholeUnitGrid: of the public sets jakobs1 only, 16 of 25; fu 5 of 12, jakobs2 11 of 25,
// marques 6 of 24), whose shrinking stalls at a wall of whole units (from a tenth of the time,
// within 0.1 % past a whole number of units) gives the rest of its time but a tenth to the strip
// turned, presses the turned marker back and gives the tenth to the strip's own shrinking again.
// 300 s, seeds 0-11: 89.08 % but seeds 3 and 4 at 89.09 % (below 11); the unchanged engine
// 89.08 % x4 (seeds 0-3, the same cores); 60 s seeds 0-2 89.08 % as before. Without the wall and
// the grid (any stall ending the shrinking), 300 s seeds 0-3 against the unchanged engine: fu
// 91.93 x4 both; jakobs2 the same (it never stalls); mao .983 against .984 and marques .983
// against .986 (stalled seeds that go on shrinking later lose it): not kept. A stall at a gain
// of 1e-4 in place of 1e-5 (the strip turned sooner): seeds 0-13, seed 4 at 89.09 %, the rest
// 89.08 %: not kept.
// 2027-01-04, evening (the turned strip alone: jakobs1 on a strip 10.9945 high, 240 s, one core
// a run, fourteen at once pinned). As it was, 1 run of 52 reached 40.0x; most stop at 40.3-41.0,
// a quarter at the wall of 41. Kept: the turned strip's shrinking judges the pieces small by the
// height of the strip it was turned from (NestBudget::turnedFrom), so that it uses its tools for
// small pieces (jammed rows exchanged, like pieces swapped, the corners' depth) as it does on the
// strip, where beside its own height they count as large: 8 of 54 reach 40.0x (seeds 12-77).
// In the whole run of 300 s, 3 of 49 below 11 (89.09 %, seeds 0-13 and 20-54), against 2 of 12
// (seeds 0-11) and 0 of 7 (seeds 20-26) as it was; the bench's seeds 0-3 at 300 s: seeds 1 and 2
// at 89.09 %, 0 and 3 at 89.08 % (60 s: 89.08 % x4). The strip's own shrinking stalls at its wall
// after 20-38 s in half the runs and 68-120 s in the other half (the best keeps gaining hundredths
// of a per cent at the wall), which leaves the turned strip 150-240 s. Tried and not kept:
// starting again from the best marker after six failures at the smallest exploring cut: 0 of 7;
// compressing from 40 % of the time: 1 of 7; other turned heights (cuts of 0.02 %, 0.1 %, 0.2 %,
// 0.5 %, 1 %, 2 %) with every sound turned marker pressed as it came (a pressing takes under 0.1
// s): below 11 in 1 of 14 at 0.02 %, none of 17 at the larger cuts (the larger the cut, the longer
// the turned markers and the less a pressing trades); a pressing that closes the strip a step a
// loop (its far end or its width the aim) fails where one step succeeds. Turned markers 40.0195,
// 40.0209, 40.0306 and 40.0388 long press to 10.99886, 10.99894, 10.99928 and 10.99943; one
// 40.122 long to 11.16. The breakthroughs below 40.1 came at 48 to 212 s, the length at 60 or
// 100 s foretells none of them, and the last fifth (compressing) gains about what any 45 s of
// exploring does: neither restarts nor short searches raced would find them more often. 58 % of
// the search's time is the pair overlap measure.
// 2027-01-04, night (jakobs1, 300 s, one core a run, fourteen at once pinned, every layout
// checked by the program's checker). The turned strip's search is largely set by its seed: some
// seeds reach 40.0x with 20 s more or less (seeds 16 and 18 at 40.0402 and 40.0266 in both arms
// below), so what the run can give it is time. Kept: (1) the shrinking on the strip is also
// called stalled once its best has lain within the wall's 0.1 % since half the run (it still
// gains a few hundred-thousandths there, which held off the test of no gain): the strip's own
// phase took 48 s on the mean (20-100 s, 42 runs) against 69 s (23-118 s, 14 runs), and 4 of 42
// runs ended below 11 (seeds 0-41). (2) The share kept back for the strip's own shrinking after
// the turn from a tenth to 3 % (at least 10 s): in those runs it took at most 0.0002 off the
// stalled marker and nothing off a turned one. Both: 7 of 56 below 11 (seeds 0-55; 10.9987-
// 10.9995), the turned strip given 170-243 s (130-225 before); before, 3 of 49. The bench's
// seeds 0-3: seed 1 at 89.09 %, 0, 2 and 3 at 89.08 % (60 s: 89.08 % x4). A turned marker that
// stops at 41.01 (seeds 0 and 3) leaves at least 1.01 free on every line along its strip: a
// stepped chain of pieces from end to end holds it, not a row of whole units, and the pressing's
// linear programs at the strip's own height take nothing off it (41.0112 to 41.0110). Tried and
// not kept: turning as soon as the best lies at the wall from a tenth of the time on (the strip's
// own phase 18-38 s): seeds 0-27 4 of 28 below 11 (seeds 1, 12, 16, 18) against 4 of 28 (1, 2,
// 16, 18) as kept; the turned search's path moves with the time it is given, not only its seed.
// 2027-01-04, late (jakobs1, 300 s, one core a run, fourteen at once pinned; traces of the
// turned strip, seeds 0-13, each arm beside the unchanged engine on the same seeds). The turned
// strip passes walls of whole units (43, 42, then 41: rows of whole units along it) and breaks the
// one at 41 in 12 of 14 runs, 7-185 s after the turn; within seconds it falls to 40.2-40.9 and
// stalls there for the rest of the run, its lines along the strip with 0.004-1.02 free; only a
// fifth of the breaks reach 40.06 or less, which the pressing needs. The stall's level is set
// by the marker at the wall: a 0.5 % cut of it parts at once and falls to the same level again.
// Tried and not kept (below 11 of 14; the unchanged engine 1 of 14, last time 7 of 56): (1) at
// the smallest cut, a fresh cut of the best every sixth failure in place of a failed marker
// worked on: 1 of 7, and 3 of 7 break the wall at 41 against 6 of 7 (the failed markers' weights
// are what breaks it). (2) After 30 or 60 failures at the smallest cut, back to the newest best
// at least 0.5 % longer: 1 of 7 both, each go stalling where the last did, and goes back before
// the wall losing the break. (3) The last share of the time on the strip itself from the pressed
// turned marker where that is longer (11.16-11.66 from 40.34-40.73): it falls back to the wall at
// 11.0002 in 12 s. (4) Once a break has stalled (30 failures at the smallest cut, the best more
// than a quarter of a per cent past the whole unit below), back to the wall: its marker, failed
// markers and weights: the same break and the same level each time; with a fresh start at the
// wall's best: 2 of 14 (seeds 1 and 13), the wall's marker taken whatever cut broke it: 2 of
// 14 (1 and 4). (5) Fresh cuts every sixth failure only once a wall is passed: 2 of 14 (1 and
// 10). (6) Contact places among a move's samples on the turned strip, as on strips whose pieces
// are large (where its pieces are judged small it draws none): seeds 0-41 5 of 42 below 11
// against 6 of 42, fewer breaks of the wall at 41 (10 of 14, seeds 0-13) but the turned markers
// shorter on the mean (40.59 against 40.77, seeds 14-27). Each of these is within the noise of
// the unchanged engine's rate, about one run in eight.
// 2027-01-04, last: the overlap measure weighs a circle against eight near circles at a time,
// and the pieces a moving piece's box meets are picked eight at a time, where the processor has
// AVX-512 (chosen at run time; the same bits either way, so --rounds markers stay the same on
// every machine): --rounds 60 on one core 15-21 % faster (jakobs1, swim, shirts, fu). jakobs1 at
// 300 s, seeds 0-13: 1 of 14 below 11 (seed 1), as before; bench seeds 0-3: seed 1 at 89.09 %,
// 0, 2 and 3 at 89.08 % (60 s: 89.08 % x4).
// 2027-01-04, night (jakobs1, 300 s, one core a run, fourteen at once pinned). Tried and not
// kept: the turned strip's search, once stalled past the last wall of whole
// units it broke (30 failures at the smallest exploring cut, its best more than 0.15 % past the
// strip's height and past a whole unit), starts again from the first marker past that wall,
// disturbed twice, its best kept. Seeds 0-27: 7 of 28 below 11; seeds 28-55 3 of 28 against 4 of
// 28 for the unchanged engine on the same cores (in all, 10 of 56 against 8 of 56). The new starts
// mostly stall at the very length they left (seeds 1, 3, 13: to 1e-4, two or three times): the
// stall is set before the wall is broken. Also within the noise: the failures' weights kept at
// the new start (2 of 14), and new starts from the wall itself after 90 failures there (2 of 14,
// though every run then broke the wall at 41). fu meets the same kind of wall: 31.0001 at 60 and
// at 300 s in every seed (best known 30.843; all its vertices on a grid of whole units, only 5 of
// its 12 pieces straight-edged, so it is not turned). Turned on its own (30.985 high, 240 s,
// seeds 0-14) it reaches 38.0001 in 4 of 15 runs (turned back: 30.985 long as it lies), 38.02-38.03 in
// 7. Turned within the run (every corner on a grid of at most 16 units a piece counted as a grid),
// 300 s seeds 0-6: 30.9981 in 3 (pressed back from 38.02), 30.9365 in one by its
// own shrinking, 31.0001 in 3: 91.93 % printed as before; jakobs2 (also on such a grid) turned in
// one seed of 7 and ended 22.0022 where its shrinking goes on to 22.0000. Not kept.
// 2027-01-04, late night (300 s, one core a run, fourteen at once pinned, every layout checked
// by the program's checker; the bench's by shapely). The turned strip used to run to the end of
// its time, though its shrinking past the strip's height gains nothing: a turned marker within
// the height (or pressed into it) is already the strip's shorter marker, and the strip's own
// shrinking from it lies in another family than the stalled one. Kept: (1) the turned strip's
// shrinking stops at the first marker that turns back shorter than the strip's best (within the
// height as it lies, or within 0.25 % past it and pressed in, a pressing at most twice a second),
// and the rest of the time goes to the strip's own shrinking from it; (2) a search of the turned
// strip that gains less than 0.1 % in 40 s gives way to another from the turned methods' marker
// with a seed of its own, while 80 s are left; (3) fu and jakobs2 turned too (every corner on a
// grid, no piece more than 16 units across). fu, seeds 0-13, with (1) and (3): 31.0001 in 4,
// 30.9976-30.9981 in 3, 30.9365 in 4, 30.8406-30.8409 in 3 (best known 30.843), density / best
// known .9966 on the mean; with (2) as well: 31.0001 in 5, 30.9363-30.9365 in 5, 30.8406-30.8409
// in 4, .9971 (60 s: 31.0001 in every seed, .9949). The fitting turned markers come 25-172 s
// after the turn; turned fu alone fits in none of 14 runs of 60 s. A cut of 0.01 % for the turned
// strip (seeds 7-13): 31.0001 in 5 of 7 against 1 of 7. jakobs1 (seeds 0-13): 3 of 14 below 11
// (10.9994-10.9995) against 1 of 14. The bench's seeds 0-3 at 300 s: fu 91.93, 92.40, 92.12,
// 91.93 % (.997; at 60 s .995), jakobs1 89.08, 89.09, 89.08, 89.09 % (.998, as at 60 s), jakobs2
// 87.15, 87.71, 87.50, 87.72 % (.998; before .992); seeds 4 and 5 22.0002 and 22.5532.
// The ten sets and large-80 after, nest_sets_bench.py, seeds 0-3, one pinned core a run, every
// layout checked by shapely; the mean of the four runs at 60 s and at 300 s: albano .982 .994,
// dagli .977 .981, fu .995 .997 (60 s 92.11 91.93 91.93 91.77 %, 300 s 91.93 92.40 92.12
// 91.93), jakobs1 .9981 .9982 (89.08 % x4; 89.08 89.09 89.09 89.09), jakobs2 .962 .989, mao
// .978 .984, marques .981 .987, shirts .977 .982, swim .957 .960, trousers .979 .987, large-80
// .935 .966; the ten sets .9786 and .9859 (least .951 and .957, swim). With --threads 2 on one
// core (fu, 300 s) the turned strip runs and gives way as with one.
// 2027-01-05 (jakobs1, one core a run). Told the length (10.98, 10.99, 10.995: every exploring
// cut to it once the best is within 11.001), the shrinking parts none at it in 120 s (seeds 0
// and 1: 11.0001-11.0003). A mixed-integer model of a marker, solved offline by CBC (each pair
// of convex parts kept apart by one edge of their no-fit polygon, every piece within a box about
// its place), shows why: the best marker this engine has made (10.9980) is the shortest within
// 2 units of every piece's place in its own turns and within 1.5 in any turns, an 11.0001
// marker the same at 11.0 within 2.5 in any turns (all proved); no exchange of two pieces of
// like boxes, each in any turn, within 1.5 is shorter (2,688 models). On a strip 0.04 higher the
// 10.998 marker's model gives 10.978, half what the strip gains: the best known (10.980) lies in
// another arrangement, far from every marker the search reaches. The ten sets and large-80
// (nest_sets_bench.py, seeds 0-3, the mean of the four runs at 60 s and at 300 s): albano .982
// .992, dagli .977 .980, fu .995 .997, jakobs1 .998 .998, jakobs2 .962 .985, mao .977 .983,
// marques .981 .987, shirts .976 .980, swim .957 .958, trousers .978 .984, large-80 .940 .967;
// the ten sets .978 and .984 (least .957 and .958, swim).
#include "laymoralgo/cli/NestDriver.h"
#include "laymoralgo/cli/NestInput.h"
#include "laymoralgo/cli/NestOutput.h"
#include "laymoralgo/core/NWorld.h"
#include "laymoralgo/run/LaymorMain.h"
#include "platform/fileio.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: laymor-nest FILE.json [--time SECONDS(1..59999)] [--rounds N(1..1000000)] [--seed N]\n"
    "                  [--threads N(1..64)] [--svg OUT.svg] [--json OUT.json]\n"
    "  --threads N: the strip shrinking runs N independent searches (seeds of their own) on N\n"
    "  cores and keeps the shortest marker; the methods before it stay on one core.\n"
    "  --rounds N: each search stops at its N-th round; the same file, seed and rounds give the\n"
    "  same marker on any machine, and --time (none unless given) only cuts the run short.\n"
    "  Without --rounds the time (60 s unless given) is shared among the engine's methods.\n"
    "  Refused at once (exit 1, naming the item and the limit): pieces of no area, slivers thinner\n"
    "  than 0.01, coordinates that are not finite or lie past 1e6, pieces wider than the strip in\n"
    "  every allowed turn, more than 2048 items or 4096 pieces, ids outside the int range,\n"
    "  pieces that laid end to end reach past 10000 strip heights, turns that are no multiple of 90,\n"
    "  an instance whose every demand is 0.\n"
    "  Only the turns an item lists are laid; a polygon's holes are left out (said on stderr).\n";

bool ReadCount(const std::string& text, long lo, long hi, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file, svg, json;
    NestBudget budget;
    budget.seconds = -1;
    budget.showProgress = true;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--time")
            ok = hasValue && ReadCount(argv[++i], 1, 59999, budget.seconds);
        else if (a == "--rounds")
            ok = hasValue && ReadCount(argv[++i], 1, 1000000, budget.rounds);
        else if (a == "--seed")
            ok = hasValue && ReadCount(argv[++i], -2147483647L - 1, 2147483647L, budget.seed);
        else if (a == "--threads")
            ok = hasValue && ReadCount(argv[++i], 1, kMaxNestThreads, budget.threads);
        else if (a == "--svg" && hasValue)
            svg = argv[++i];
        else if (a == "--json" && hasValue)
            json = argv[++i];
        else if (file.empty() && a.rfind("--", 0) != 0)
            file = a;
        else
            ok = false;
    }
    if (!ok || file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (budget.seconds < 0)
        budget.seconds = budget.rounds > 0 ? 0 : 60;
    // An output that cannot be written is refused before the run spends its time.
    for (const std::string* out : {&svg, &json}) {
        const std::string problem = out->empty() ? std::string() : platform::WriteProblem(*out);
        if (!problem.empty()) {
            std::fprintf(stderr, "laymor-nest: %s: %s\n", out->c_str(), problem.c_str());
            return 2;
        }
    }
    NestInstance inst;
    std::string refused;
    try {
        inst = ReadNestInstance(file);
        refused = LoadNestInstance(inst);
    } catch (const std::exception& e) {
        refused = e.what();
    }
    if (!refused.empty()) {
        std::fprintf(stderr, "laymor-nest: %s: %s\n", file.c_str(), refused.c_str());
        NInit(0, 0, 1, 0);
        return 1;
    }
    for (const NestItem& item : inst.items)
        if (item.holes > 0 && item.demand > 0)
            std::fprintf(stderr,
                         "laymor-nest: item %d: its %d hole%s left out: it is laid by its outer ring\n",
                         item.id, item.holes, item.holes == 1 ? " is" : "s are");
    const int pieces = inst.Pieces();
    // The best marker's files, made while the engine holds it.
    std::string svgText, jsonText, engineRefusal;
    std::vector<std::string> table;
    const int n = NWorld::kMaxInsts;
    std::vector<int> ids(n + 1), flips(n + 1), folds(n + 1);
    std::vector<NPoint> centres(n + 1);
    std::vector<double> angles(n + 1);
    const auto watch = [&](const NestRun& run, bool best) {
        char line[200];
        if (!run.applies && run.method == NestMethod::StripShrinking)
            std::snprintf(line, sizeof line, "  %-26s cannot work on this marker", MethodName(run.method));
        else if (!run.applies && run.method == NestMethod::TurnedStrip)
            std::snprintf(line, sizeof line, "  %-26s no shorter marker, turned back into the strip",
                          MethodName(run.method));
        else if (!run.applies)
            std::snprintf(line, sizeof line, "  %-26s is the run by time below 40 pieces",
                          MethodName(run.method));
        else if (!run.ran)
            std::snprintf(line, sizeof line, "  %-26s no time left", MethodName(run.method));
        else if (run.placed == 0)
            std::snprintf(line, sizeof line, "  %-26s no marker (%.1f s)", MethodName(run.method),
                          run.seconds);
        else {
            char packed[40] = "";
            if (run.compacted > 0)
                std::snprintf(packed, sizeof packed, "  packed by %.3f", run.compacted);
            std::snprintf(
                line, sizeof line, "  %-26s length %10.4f  density %6.2f %%  pieces %d of %d%s  %.1f s%s",
                MethodName(run.method), run.length, 100 * run.density, run.placed, run.pieces, packed,
                run.seconds, run.sound ? "" : "  (pieces share area as written: not taken)");
        }
        table.emplace_back(line);
        if (run.ran && run.placed == 0 && *NRefusal())
            engineRefusal = NRefusal();
        if (!best)
            return;
        const NWorld* w = LaymorWorld();
        double length = 0;
        int count = 0;
        if (!w || !NGetNest(0, &length, ids.data(), centres.data(), angles.data(), flips.data(), folds.data(),
                            &count))
            return;
        if (!svg.empty())
            svgText = MarkerSvg(*w, inst, run.length, run.density, count, pieces, ids);
        if (!json.empty())
            jsonText = PlacementsJson(*w, inst, run.length, run.density, count, ids, centres, angles);
    };
    const auto t0 = std::chrono::steady_clock::now();
    const NestRun best = DriveEngine(inst, budget, watch);
    const double used = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const std::string& line : table)
        std::fprintf(stderr, "%s\n", line.c_str());
    NInit(0, 0, 1, 0);
    if (!best.ran || best.placed == 0) {
        if (!engineRefusal.empty())
            std::fprintf(stderr, "laymor-nest: %s: %s\n", file.c_str(), engineRefusal.c_str());
        else
            std::fprintf(stderr, "laymor-nest: the engine found no marker\n");
        return 1;
    }
    const bool complete = best.Complete();
    std::printf("%s: length %.4f  density %.2f %%  pieces %d of %d  time %.1f s  by %s%s%s\n",
                inst.name.empty() ? file.c_str() : inst.name.c_str(), best.length, 100 * best.density,
                best.placed, pieces, used, MethodName(best.method), best.compacted > 0 ? ", packed" : "",
                complete ? "" : "  (incomplete)");
    if (best.timeUp)
        std::fprintf(stderr, "laymor-nest: the time limit (%d s) ended the run with %d of %d pieces placed\n",
                     budget.seconds, best.placed, pieces);
    int rc = complete ? 0 : 1;
    if (!svg.empty() && !platform::WriteFileAtomically(svg, svgText)) {
        std::fprintf(stderr, "laymor-nest: cannot write %s\n", svg.c_str());
        rc = 1;
    }
    if (!json.empty() && !platform::WriteFileAtomically(json, jsonText)) {
        std::fprintf(stderr, "laymor-nest: cannot write %s\n", json.c_str());
        rc = 1;
    }
    return rc;
}
