#pragma once
// The display runtime: everything in one include.
//
// A retained display tree in the manner of the classic display list, drawn with Cairo.
//   DisplayObject.h           the base: transform, alpha, colour, mask, bounds, hit tests, and the
//                             drawing hook for leaves that paint themselves (text, SVG art)
//   DisplayObjectContainer.h  children by index and name; Sprite.h adds Graphics and a hit area
//   MovieClip.h, Timeline.h   clips with numbered frames, labels, layers, tweens, frame actions
//   Shape.h, Graphics.h       vector drawing by code; Bitmap.h, BitmapData.h pictures and PNG
//   Event.h, EventDispatcher.h  listeners by handle; bubbling pointer events
//   Stage.h                   the 640 x 1120 root: pointer dispatch and the frame tick
//   Renderer.h                show-all drawing into any surface, with cached pictures
//   Cast.h                    rt::as<T>(p)
//
// A frame of the game, in order: the platform fires due timers and delivers its reports, then
// Stage::tick() advances the clips and runs the frame listeners, then Renderer::renderStage()
// draws (headless: only when asked). Pointer input goes to Stage::dispatchPointer as it comes.
// Everything runs on one thread.
#include "runtime/Bitmap.h"
#include "runtime/BitmapData.h"
#include "runtime/Cast.h"
#include "runtime/ColorTransform.h"
#include "runtime/DisplayObject.h"
#include "runtime/DisplayObjectContainer.h"
#include "runtime/Event.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Geometry.h"
#include "runtime/Graphics.h"
#include "runtime/MovieClip.h"
#include "runtime/Renderer.h"
#include "runtime/Shape.h"
#include "runtime/Sprite.h"
#include "runtime/Stage.h"
#include "runtime/Timeline.h"
