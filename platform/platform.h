#pragma once
// Everything game code may use of the engine. Game code includes this (or the single headers
// below) and never SDL, Box2D or JSON directly.
#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/classwide.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/core/save_store.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
