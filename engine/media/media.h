#pragma once
// Everything the window draws or plays besides the widgets.
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/media/light.h"
#include "engine/media/line_renderer.h"
#include "engine/media/material.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_system.h"
#include "engine/media/quality.h"
#include "engine/media/sprite_renderer.h"
#include "engine/media/video_player.h"
