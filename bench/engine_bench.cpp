// Engine benchmarks: the cost of one frame (every pass but drawing) at 10, 256 and 2560
// objects, and of one physics step at 64, 256 and 640 trigger colliders. Each also counts the
// heap allocations a frame (or step) makes once the scene is steady.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/core/registry.h"
#include "platform/platform.h"

// Every allocation of the program is counted, so a benchmark can report its own.
namespace {
std::atomic<uint64_t> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace eng;

// A small script: turns its object a little every frame.
class BenchSpinner : public Component {
public:
    float speed = 30;
    void onUpdate() override {
        Object* o = object().get();
        if (o) o->localRotation += speed * deltaTime();
    }
};

// A target that counts its contacts.
class BenchCounter : public Component {
public:
    int begins = 0, ends = 0;
    void onContactBegin(const Contact&) override { ++begins; }
    void onContactEnd(const Contact&) override { ++ends; }
};

// Drifts its object back and forth along x.
class BenchDrift : public Component {
public:
    float phase = 0;
    void onUpdate() override {
        Object* o = object().get();
        if (!o) return;
        phase += deltaTime();
        o->localPosition.x += std::sin(phase * 2.f) * 0.05f;
    }
};

ENG_REGISTER(BenchSpinner) {}
ENG_REGISTER(BenchCounter) {}
ENG_REGISTER(BenchDrift) {}

Engine::Options options() {
    Engine::Options o;
    o.fixedStep = true;
    o.seeded = true;
    return o;
}

// `n` objects in groups of eight (a root and seven children), each with a sprite and a script.
void buildObjects(Engine& e, int n) {
    ObjectRef cam = e.createObject("camera");
    e.addComponent<Camera>(cam);
    ObjectRef root;
    for (int i = 0; i < n; ++i) {
        ObjectRef o = e.createObject("o" + std::to_string(i), i % 8 ? root : ObjectRef{});
        if (i % 8 == 0) root = o;
        o->localPosition = {float(i % 32) - 16, float(i / 32 % 18) - 9, 0};
        auto s = e.addComponent<SpriteRenderer>(o);
        s->sprite = Sprite{"art/fx/star.svg"};
        s->order = i;
        e.addComponent<BenchSpinner>(o);
    }
}

void BM_EngineFrame(benchmark::State& state) {
    Engine e(options());
    buildObjects(e, int(state.range(0)));
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60);  // steady
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        uint64_t before = g_allocations.load(std::memory_order_relaxed);
        e.frame(1.0 / 60);
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocs) / double(frames ? frames : 1);
}
BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(256)->Arg(2560)->Unit(benchmark::kMicrosecond);

// `n` colliders: a quarter on moving bodies that drift across the rest, which stand still in
// a grid; some pairs touch at every step, others begin and end.
void buildColliders(Engine& e, int n) {
    for (int i = 0; i < n; ++i) {
        bool moving = i % 4 == 0;
        ObjectRef o = e.createObject("c" + std::to_string(i));
        o->localPosition = {float(i % 40) * 1.5f - 30, float(i / 40) * 1.5f - 12, 0};
        auto c = e.addComponent<Collider>(o);
        c->size = {1.2f, 1.2f};
        e.addComponent<BenchCounter>(o);
        if (moving) {
            e.addComponent<Body>(o);
            auto d = e.addComponent<BenchDrift>(o);
            d->phase = float(i);
        }
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine e(options());
    buildColliders(e, int(state.range(0)));
    for (int i = 0; i < 10; ++i) e.frame(1.0 / 60);
    uint64_t allocs = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.frame(1.0 / 60);  // moves the bodies (and steps once more)
        state.ResumeTiming();
        uint64_t before = g_allocations.load(std::memory_order_relaxed);
        e.physics().step();
        allocs += g_allocations.load(std::memory_order_relaxed) - before;
        ++steps;
    }
    state.counters["allocs/step"] = double(allocs) / double(steps ? steps : 1);
}
BENCHMARK(BM_PhysicsStep)->Arg(64)->Arg(256)->Arg(640)->Unit(benchmark::kMicrosecond);

}  // namespace
