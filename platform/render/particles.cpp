// Particle effects.
//
// Choices:
// - Particles live in world space: they are emitted at the object's world position and then
//   move on their own, so an effect on a moving object leaves a trail.
// - The effect plays from its creation: the burst comes with the first advance, the stream
//   runs for `duration` seconds; with `loop` the cycle repeats (a burst at each start).
// - Each effect draws from its own random generator, seeded from a counter, so effects never
//   disturb the game's random sequence and a run is repeatable.
// - Emission: in every direction, speed within speed +- speedSpread, life 75..100 % of
//   lifetime, random start angle, spin in either direction.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
}

namespace {
// Seeds for the effects' own generators: a counter, so runs repeat.
uint64_t nextSeed() {
    static uint64_t counter = 0;
    return 0x9E3779B97F4A7C15ull * ++counter;
}
}  // namespace

float ParticleSystem::random01() {
    // splitmix64 on the effect's own state.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1u << 24);
}

bool ParticleSystem::done() const {
    if (loop) return false;
    if (!burstDone_) return false;
    if (rate > 0 && elapsed_ < duration) return false;
    return particles_.empty();
}

void ParticleSystem::onCreate() {
    particles_.clear();
    elapsed_ = 0;
    emitCarry_ = 0;
    burstDone_ = false;
    rng_ = nextSeed();
}

void ParticleSystem::emit(int n) {
    Object* o = object().get();
    if (!o || n <= 0) return;
    Vec2 at = o->position().xy();
    for (int i = 0; i < n; ++i) {
        float angle = random01() * 2 * kPi;
        float sp = std::max(0.f, speed + (random01() * 2 - 1) * speedSpread);
        Particle p;
        p.pos = at;
        p.vel = {std::cos(angle) * sp, std::sin(angle) * sp};
        p.age = 0;
        p.life = std::max(0.01f, lifetime * (0.75f + 0.25f * random01()));
        p.rot = random01() * 360.f;
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(float dt) {
    if (dt < 0) dt = 0;
    // Age and move the living particles.
    for (auto& p : particles_) {
        p.age += dt;
        p.vel.y -= gravity * dt;
        p.pos = p.pos + p.vel * dt;
        p.rot += spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());

    if (!burstDone_) {
        emit(burst);
        burstDone_ = true;
    } else {
        elapsed_ += dt;
        if (loop && duration > 0 && elapsed_ >= duration) {
            elapsed_ = std::fmod(elapsed_, duration);
            emit(burst);
        }
    }
    if (rate > 0 && (loop || elapsed_ < duration)) {
        emitCarry_ += rate * dt;
        int n = int(emitCarry_);
        emitCarry_ -= float(n);
        emit(n);
    }

    if (removeWhenDone && done()) {
        Object* o = object().get();
        if (o && !o->destroyPending) eng::destroy(object());
    }
}

ENG_REGISTER_AS(ParticleSystem, "ParticleSystem") {
    t.field("sprite", &ParticleSystem::sprite);
    t.field("burst", &ParticleSystem::burst);
    t.field("rate", &ParticleSystem::rate);
    t.field("duration", &ParticleSystem::duration);
    t.field("loop", &ParticleSystem::loop);
    t.field("lifetime", &ParticleSystem::lifetime);
    t.field("speed", &ParticleSystem::speed);
    t.field("speedSpread", &ParticleSystem::speedSpread);
    t.field("gravity", &ParticleSystem::gravity);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("endSize", &ParticleSystem::endSize);
    t.field("spin", &ParticleSystem::spin);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("sortingLayer", &ParticleSystem::sortingLayer);
    t.field("order", &ParticleSystem::order);
    t.field("removeWhenDone", &ParticleSystem::removeWhenDone);
}

}  // namespace eng
