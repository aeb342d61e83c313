// Speed of the drape files: the VRML reading of a 100,000-vertex body written as 50
// and as 500 nodes, beside a plain scan of the same text (every line read and every
// number parsed with strtof), and the drape file's save and load of the same body.
// Goals: the VRML reading <= 3 x the plain scan and 500 nodes <= 1.2 x 50 nodes (the
// fields of a node are looked for inside its braces only); .pleq save and load
// <= 100 ms each.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/scene/VrmlWriter.h"
#include "platform/messagebox.h"

namespace {

constexpr int kVertices = 100000;

// nodes meshes of kVertices / nodes vertices each: rows of a strip, two faces a quad.
void MakeBody(CSceneGraph& scene, int nodes)
{
    const int per = kVertices / nodes, columns = 20, rows = per / columns;
    for (int n = 0; n < nodes; ++n) {
        auto* m = new CMesh3d;
        m->name = "Part" + std::to_string(n);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                m->vertices.Add(
                    new CVertex3d(float(c) * 1.5f + 0.25f, float(r) * 0.75f + float(n), float(n) * 2.0f));
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                CVertex3d* a = m->vertices[r * columns + c];
                CVertex3d* b = m->vertices[r * columns + c + 1];
                CVertex3d* d = m->vertices[(r + 1) * columns + c];
                CVertex3d* e = m->vertices[(r + 1) * columns + c + 1];
                m->faces.Add(new CFace3d(a, b, e));
                m->faces.Add(new CFace3d(a, e, d));
            }
        scene.AddObject(m);
    }
}

std::string VrmlText(int nodes)
{
    CSceneGraph scene;
    MakeBody(scene, nodes);
    std::string out = "#VRML V2.0 utf8\n\n";
    for (CObject3d* o : scene.objects)
        WriteMeshVrml(*static_cast<CMesh3d*>(o), out);
    return out;
}

void Quiet()
{
    platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
}

void BM_VrmlRead(benchmark::State& state)
{
    Quiet();
    const std::string text = VrmlText(int(state.range(0)));
    for (auto _ : state) {
        CSceneGraph scene;
        CVrmlReader reader;
        if (!reader.LoadText(text, ".", &scene, 1, 1.0))
            state.SkipWithError(reader.GetFailure().c_str());
        benchmark::DoNotOptimize(scene.GetSize());
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_VrmlRead)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The least a reader of the text must do: find its lines and parse its numbers.
void BM_PlainScan(benchmark::State& state)
{
    const std::string text = VrmlText(int(state.range(0)));
    for (auto _ : state) {
        double sum = 0.0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t eol = text.find('\n', pos);
            if (eol == std::string::npos)
                eol = text.size();
            std::string line = text.substr(pos, eol - pos);
            const char* p = line.c_str();
            while (*p) {
                char* end;
                const float f = std::strtof(p, &end);
                if (end == p)
                    ++p;
                else {
                    sum += f;
                    p = end;
                }
            }
            pos = eol + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainScan)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The body in 50 meshes of 2,000 vertices (a drape file's faces name at most 65,536).
void BM_DrapeFile(benchmark::State& state)
{
    Quiet();
    CSceneGraph scene;
    MakeBody(scene, 50);
    const std::string path = (std::filesystem::temp_directory_path() / "drapix_files_bench.pleq").string();
    const bool save = state.range(0) == 0;
    if (!save && !scene.SaveDrapeFile(path.c_str(), 0))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        if (save) {
            if (!scene.SaveDrapeFile(path.c_str(), 0))
                state.SkipWithError("save failed");
        } else {
            CSceneGraph back;
            if (!back.LoadDrapeFile(path.c_str(), 1))
                state.SkipWithError("load failed");
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DrapeFile)->Arg(0)->Arg(1)->ArgNames({"load"})->Unit(benchmark::kMillisecond);

}  // namespace
