# Writes sharp.json (pieces with corners down to 19 degrees) and interlock.json (L, T, S, U,
# Z and comb shapes and a jigsaw piece) beside this script: python3 make_sets.py
import json, math, os, random
def item(i, demand, ring, angles=(0,180)):
    return {"id": i, "demand": demand, "allowed_orientations": list(angles),
            "shape": {"type": "simple_polygon", "data": [[round(x,3), round(y,3)] for x,y in ring]}}
def write(path, name, h, items):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), path), "w") as f:
        f.write('{"name": "%s", "strip_height": %s, "items": [\n' % (name, h))
        f.write(",\n".join(" " + json.dumps(it) for it in items))
        f.write("\n]}\n")
rnd = random.Random(19)
# Sharp pieces: slim triangles with a 19-degree apex, kites and darts, acute trapezoids.
items = []
k = 0
for base in (6, 8, 10):
    hgt = base / 2 / math.tan(math.radians(9.5))
    items.append(item(k, 3, [(0,0),(base,0),(base/2,hgt)])); k += 1
for w, h in ((5, 24), (7, 30)):
    items.append(item(k, 3, [(0,h*0.3),(w/2,0),(w,h*0.3),(w/2,h)])); k += 1
for w, h in ((12, 8), (16, 10), (20, 6)):
    off = h / math.tan(math.radians(19))
    items.append(item(k, 2, [(0,0),(w+off,0),(w,h),(0,h)])); k += 1
# a dart: a quadrilateral with a reflex notch
items.append(item(k, 3, [(0,0),(14,4),(4,5),(14,10)], (0,90,180,270))); k += 1
items.append(item(k, 2, [(0,0),(22,0),(22,9),(11,3),(0,9)])); k += 1
write("sharp.json", "sharp", 40, items)
# Interlocking pieces: L, T, S and U shapes, combs, a jigsaw tab.
def poly(cells, s):
    # outline of a union of unit cells, by walking the boundary edges
    edges = {}
    cs = set(cells)
    for (x,y) in cs:
        for (a,b,c,d,nx,ny) in ((x,y,x+1,y,x,y-1),(x+1,y,x+1,y+1,x+1,y),(x+1,y+1,x,y+1,x,y+1),(x,y+1,x,y,x-1,y)):
            if (nx,ny) not in cs:
                edges[(a,b)] = (c,d)
    start = min(edges); ring = [start]; p = edges[start]
    while p != start:
        ring.append(p); p = edges[p]
    # drop collinear points
    out = []
    n = len(ring)
    for i in range(n):
        a, b, c = ring[i-1], ring[i], ring[(i+1)%n]
        if (b[0]-a[0])*(c[1]-b[1]) - (b[1]-a[1])*(c[0]-b[0]) != 0:
            out.append(b)
    return [(x*s, y*s) for x,y in out]
shapes = [
    ([(0,0),(1,0),(2,0),(0,1),(0,2)], 6),            # L
    ([(0,0),(1,0),(2,0),(1,1),(1,2)], 6),            # T
    ([(0,0),(1,0),(1,1),(2,1)], 6),                  # S
    ([(0,0),(1,0),(2,0),(0,1),(2,1)], 5),            # U
    ([(0,0),(1,0),(2,0),(3,0),(4,0),(0,1),(2,1),(4,1)], 2),  # comb
    ([(0,0),(1,0),(1,1),(1,2),(2,2)], 3),            # Z
    ([(0,0),(1,0),(2,0),(3,0),(3,1)], 6),            # long L
]
items = []
for k, (cells, d) in enumerate(shapes):
    items.append(item(k, d, poly(cells, 4.0 + (k % 3)), (0,90,180,270)))
# jigsaw: a block with a round tab on one side and a matching socket on the other
tab = []
for i in range(9):
    a = math.pi - math.pi * i / 8
    tab.append((6 + 2.5*math.cos(a), 10 + 2.5*math.sin(a)))
sock = []
for i in range(9):
    a = math.pi * i / 8
    sock.append((6 + 2.5*math.cos(a), 2.5*math.sin(a)))
ring = [(0,0)] + [(6-2.5,0)] + sock[::-1][1:-1] + [(6+2.5,0), (12,0), (12,10), (8.5,10)] + tab[::-1][1:-1] + [(3.5,10), (0,10)]
items.append(item(len(items), 6, ring, (0,180)))
write("interlock.json", "interlock", 40, items)
