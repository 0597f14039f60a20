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
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/BasicStateStruct.h>
#include <qvGL/state/BasicStateCapsule.h>
#include <qvGL/state/LightStateMiniStruct.h>
#include <qvGL/state/LightStateCapsule.h>
#include <qvGL/state/ClipPlaneStateMiniStruct.h>
#include <qvGL/state/ClipPlaneStateCapsule.h>
#include <qvGL/state/MaterialStateMiniStruct.h>
#include <qvGL/state/MaterialStateCapsule.h>
#include <qvGL/state/TextureStateMiniStruct.h>
#include <qvGL/state/TextureStateCapsule.h>
#include <qvGL/state/StateCapsule.h>
