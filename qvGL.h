#pragma once
// Everything an application uses of libqvGL.

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/EnumNames.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/shader/ShaderFunctions.h>
#include <qvGL/shader/ShaderObject.h>
#include <qvGL/shader/ShaderProgram.h>
#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/composite/FBOCompositor.h>
