// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/BasicStateTable.h>

#include <qvGL/state/BasicStateStruct.h>

#include <array>

namespace qvGL::detail {
namespace {

// Defines the constant row tables of the basic state record and proves at compile time that they
// fit the structs they describe. kBasicRows runs over the whole record, and its four unit block
// rows stand for kUnitBlockRows, applied once per texture unit at that block's offset. The
// constexpr functions further down walk both tables, and the static_asserts compare their results
// with the struct sizes and with the counts in the header. The pointers to the deferred rows are
// worked out last, from the finished table, so they follow the rows when the table changes.
constexpr FieldType kBool = FieldType::kBool;
constexpr FieldType kInt = FieldType::kInt;
constexpr FieldType kFloat = FieldType::kFloat;

// Start of the textureUnit array in the record. The unit block rows add whole multiples of
// kUnitSize to it, because each covers a struct of several fields and not one member that ROW
// could name.
constexpr std::size_t kUnitOffset = offsetof(BasicStateStruct, textureUnit);
// sizeof takes in any tail padding, so this is also the distance from one array element to the
// next. The fields of kUnitBlockRows add up to 100 bytes, which puts unit 3 at kUnitOffset + 300.
constexpr std::size_t kUnitSize = sizeof(BasicStateStruct::TextureUnit);

}  // namespace

// The GL state, its name as the label, and the record field it fills.
#define ROW(state, member) state, #state, offsetof(BasicStateStruct, member)

// Rows must follow the member order of BasicStateStruct, since rowsMatchRecord checks every offset
// against the end of the row before. Where one GL call takes several fields, the first of them in
// record order carries the call's kind and the others kWithFirstField: GL_BLEND_DST holds
// kBlendFunc although glBlendFunc takes the source factor first. The label comes from #state,
// which stringizes the argument unexpanded, giving "GL_BLEND" and not its number. The extern
// declaration in the header gives the table external linkage; constexpr alone would make it local.
// Offsets and counts too large for their narrow fields do not compile within these braces.
constexpr FieldRow kBasicRows[kBasicRowCount] = {
    {ROW(GL_ACCUM_ALPHA_BITS, accumAlphaBits), kInt, 1, Restore::kNotRestored, Rule::kColonAfterCurrentState},
    {ROW(GL_ACCUM_BLUE_BITS, accumBlueBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_ACCUM_CLEAR_VALUE, accumClearValue), kFloat, 4, Restore::kClearAccum},
    {ROW(GL_ACCUM_GREEN_BITS, accumGreenBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_ACCUM_RED_BITS, accumRedBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_ALPHA_BIAS, alphaBias), kFloat, 1, Restore::kPixelTransferf, Rule::kColonAfterCurrentState},
    {ROW(GL_ALPHA_BITS, alphaBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_ALPHA_SCALE, alphaScale), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_ALPHA_TEST, alphaTest), kBool, 1, Restore::kEnable},
    {ROW(GL_ALPHA_TEST_FUNC, alphaTestFunc), kInt, 1, Restore::kAlphaFunc},
    {ROW(GL_ALPHA_TEST_REF, alphaTestRef), kFloat, 1, Restore::kWithFirstField},
    {ROW(GL_ATTRIB_STACK_DEPTH, attribStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_AUTO_NORMAL, autoNormal), kBool, 1, Restore::kNotRestored},
    {ROW(GL_AUX_BUFFERS, auxBuffers), kInt, 1, Restore::kNotRestored},
    {ROW(GL_BLEND, blend), kBool, 1, Restore::kEnable},
    {ROW(GL_BLEND_DST, blendDst), kInt, 1, Restore::kBlendFunc},
    {ROW(GL_BLEND_SRC, blendSrc), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_BLUE_BIAS, blueBias), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_BLUE_BITS, blueBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_BLUE_SCALE, blueScale), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_CLIENT_ATTRIB_STACK_DEPTH, clientAttribStackDepth), kInt, 1, Restore::kNotRestored},
    {GL_CLIP_PLANE0, "GL_CLIP_PLANE", offsetof(BasicStateStruct, clipPlane), kBool, 6,
     Restore::kEnable, Rule::kQueryPerElement},
    {ROW(GL_COLOR_ARRAY, colorArray), kBool, 1, Restore::kClientState},
    {ROW(GL_COLOR_ARRAY_SIZE, colorArraySize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_COLOR_ARRAY_STRIDE, colorArrayStride), kInt, 1, Restore::kNotRestored},
    {ROW(GL_COLOR_ARRAY_TYPE, colorArrayType), kInt, 1, Restore::kNotRestored},
    {ROW(GL_COLOR_CLEAR_VALUE, colorClearValue), kFloat, 4, Restore::kClearColor},
    {ROW(GL_COLOR_LOGIC_OP, colorLogicOp), kBool, 1, Restore::kEnable},
    {ROW(GL_COLOR_MATERIAL, colorMaterial), kBool, 1, Restore::kEnable},
    {ROW(GL_COLOR_MATERIAL_FACE, colorMaterialFace), kInt, 1, Restore::kColorMaterial},
    {ROW(GL_COLOR_MATERIAL_PARAMETER, colorMaterialParameter), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_COLOR_WRITEMASK, colorWritemask), kBool, 4, Restore::kColorMask},
    {ROW(GL_CULL_FACE, cullFace), kBool, 1, Restore::kEnable},
    {ROW(GL_CULL_FACE_MODE, cullFaceMode), kInt, 1, Restore::kCullFace},
    {ROW(GL_CURRENT_COLOR, currentColor), kFloat, 4, Restore::kColor4f},
    {ROW(GL_CURRENT_INDEX, currentIndex), kInt, 1, Restore::kIndexi},
    {ROW(GL_CURRENT_NORMAL, currentNormal), kFloat, 3, Restore::kNormal3f},
    {ROW(GL_CURRENT_RASTER_COLOR, currentRasterColor), kFloat, 4, Restore::kNotRestored},
    {ROW(GL_CURRENT_RASTER_DISTANCE, currentRasterDistance), kFloat, 1, Restore::kNotRestored},
    {ROW(GL_CURRENT_RASTER_INDEX, currentRasterIndex), kInt, 1, Restore::kNotRestored},
    {ROW(GL_CURRENT_RASTER_POSITION, currentRasterPosition), kFloat, 4,
     Restore::kRasterPosition, Rule::kNone, 0, GL_DEPTH_RANGE},
    {ROW(GL_CURRENT_RASTER_POSITION_VALID, currentRasterPositionValid), kBool, 1, Restore::kNotRestored},
    {ROW(GL_CURRENT_RASTER_TEXTURE_COORDS, currentRasterTextureCoords), kFloat, 4, Restore::kNotRestored},
    {ROW(GL_DEPTH_BIAS, depthBias), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_DEPTH_BITS, depthBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_DEPTH_CLEAR_VALUE, depthClearValue), kFloat, 1, Restore::kClearDepth},
    {ROW(GL_DEPTH_FUNC, depthFunc), kInt, 1, Restore::kDepthFunc},
    {ROW(GL_DEPTH_RANGE, depthRange), kFloat, 2, Restore::kDepthRange},
    {ROW(GL_DEPTH_SCALE, depthScale), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_DEPTH_TEST, depthTest), kBool, 1, Restore::kEnable},
    {ROW(GL_DEPTH_WRITEMASK, depthWritemask), kBool, 1, Restore::kDepthMask},
    {ROW(GL_DITHER, dither), kBool, 1, Restore::kEnable},
    {ROW(GL_DOUBLEBUFFER, doublebuffer), kBool, 1, Restore::kNotRestored},
    {ROW(GL_DRAW_BUFFER, drawBuffer), kInt, 1, Restore::kDrawBuffer},
    {ROW(GL_EDGE_FLAG, edgeFlag), kBool, 1, Restore::kNotRestored},
    {ROW(GL_EDGE_FLAG_ARRAY, edgeFlagArray), kBool, 1, Restore::kClientState},
    {ROW(GL_EDGE_FLAG_ARRAY_STRIDE, edgeFlagArrayStride), kInt, 1, Restore::kNotRestored},
    {ROW(GL_FOG, fog), kBool, 1, Restore::kEnable},
    {ROW(GL_FOG_COLOR, fogColor), kFloat, 4, Restore::kFogfv},
    {ROW(GL_FOG_DENSITY, fogDensity), kFloat, 1, Restore::kFogf},
    {ROW(GL_FOG_END, fogEnd), kFloat, 1, Restore::kFogf},
    {ROW(GL_FOG_HINT, fogHint), kInt, 1, Restore::kHint},
    {ROW(GL_FOG_INDEX, fogIndex), kInt, 1, Restore::kFogi},
    {ROW(GL_FOG_MODE, fogMode), kInt, 1, Restore::kFogi},
    {ROW(GL_FOG_START, fogStart), kFloat, 1, Restore::kFogf},
    {ROW(GL_FRONT_FACE, frontFace), kInt, 1, Restore::kFrontFace},
    {ROW(GL_GREEN_BIAS, greenBias), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_GREEN_SCALE, greenScale), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_INDEX_ARRAY, indexArray), kBool, 1, Restore::kClientState},
    {ROW(GL_INDEX_ARRAY_STRIDE, indexArrayStride), kInt, 1, Restore::kNotRestored},
    {ROW(GL_INDEX_ARRAY_TYPE, indexArrayType), kInt, 1, Restore::kNotRestored},
    {ROW(GL_INDEX_BITS, indexBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_INDEX_CLEAR_VALUE, indexClearValue), kFloat, 1, Restore::kClearIndex},
    {ROW(GL_INDEX_LOGIC_OP, indexLogicOp), kBool, 1, Restore::kEnable},
    {ROW(GL_INDEX_MODE, indexMode), kBool, 1, Restore::kNotRestored},
    {ROW(GL_INDEX_OFFSET, indexOffset), kInt, 1, Restore::kPixelTransferi},
    {ROW(GL_INDEX_SHIFT, indexShift), kInt, 1, Restore::kPixelTransferi},
    {ROW(GL_INDEX_WRITEMASK, indexWritemask), kInt, 1, Restore::kIndexMask},
    {GL_LIGHT0, "GL_LIGHT", offsetof(BasicStateStruct, light), kBool, 8, Restore::kEnable, Rule::kLightEnables},
    {ROW(GL_LIGHTING, lighting), kBool, 1, Restore::kEnable},
    {ROW(GL_LIGHT_MODEL_AMBIENT, lightModelAmbient), kFloat, 4, Restore::kLightModelfv},
    {ROW(GL_LIGHT_MODEL_LOCAL_VIEWER, lightModelLocalViewer), kBool, 1, Restore::kLightModeli},
    {ROW(GL_LIGHT_MODEL_TWO_SIDE, lightModelTwoSide), kBool, 1, Restore::kLightModeli},
    {ROW(GL_LINE_SMOOTH, lineSmooth), kBool, 1, Restore::kNotRestored},
    {ROW(GL_LINE_SMOOTH_HINT, lineSmoothHint), kInt, 1, Restore::kHint},
    {ROW(GL_LINE_STIPPLE, lineStipple), kBool, 1, Restore::kEnable},
    {ROW(GL_LINE_STIPPLE_PATTERN, lineStipplePattern), kInt, 1, Restore::kLineStipple},
    {ROW(GL_LINE_STIPPLE_REPEAT, lineStippleRepeat), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_LINE_WIDTH, lineWidth), kFloat, 1, Restore::kLineWidth},
    {ROW(GL_LINE_WIDTH_GRANULARITY, lineWidthGranularity), kFloat, 1, Restore::kNotRestored},
    {ROW(GL_LINE_WIDTH_RANGE, lineWidthRange), kFloat, 2, Restore::kNotRestored},
    {ROW(GL_LIST_BASE, listBase), kInt, 1, Restore::kListBase},
    {ROW(GL_LIST_INDEX, listIndex), kInt, 1, Restore::kNotRestored},
    {ROW(GL_LIST_MODE, listMode), kInt, 1, Restore::kNotRestored},
    {ROW(GL_LOGIC_OP_MODE, logicOpMode), kInt, 1, Restore::kLogicOp},
    {ROW(GL_MAP1_COLOR_4, map1Color4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_GRID_DOMAIN, map1GridDomain), kFloat, 2, Restore::kNotRestored},
    {ROW(GL_MAP1_GRID_SEGMENTS, map1GridSegments), kFloat, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_INDEX, map1Index), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_NORMAL, map1Normal), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_TEXTURE_COORD_1, map1TextureCoord1), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_TEXTURE_COORD_2, map1TextureCoord2), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_TEXTURE_COORD_3, map1TextureCoord3), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_TEXTURE_COORD_4, map1TextureCoord4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_VERTEX_3, map1Vertex3), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP1_VERTEX_4, map1Vertex4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_COLOR_4, map2Color4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_GRID_DOMAIN, map2GridDomain), kFloat, 2, Restore::kNotRestored, Rule::kNone, 4},
    {ROW(GL_MAP2_GRID_SEGMENTS, map2GridSegments), kFloat, 1, Restore::kNotRestored, Rule::kNone, 2},
    {ROW(GL_MAP2_INDEX, map2Index), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_NORMAL, map2Normal), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_TEXTURE_COORD_1, map2TextureCoord1), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_TEXTURE_COORD_2, map2TextureCoord2), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_TEXTURE_COORD_3, map2TextureCoord3), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_TEXTURE_COORD_4, map2TextureCoord4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_VERTEX_3, map2Vertex3), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP2_VERTEX_4, map2Vertex4), kBool, 1, Restore::kNotRestored},
    {ROW(GL_MAP_COLOR, mapColor), kBool, 1, Restore::kPixelTransferf},
    {ROW(GL_MAP_STENCIL, mapStencil), kBool, 1, Restore::kPixelTransferf},
    {ROW(GL_MATRIX_MODE, matrixMode), kInt, 1, Restore::kMatrixMode},
    {ROW(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, maxClientAttribStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_ATTRIB_STACK_DEPTH, maxAttribStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_CLIP_PLANES, maxClipPlanes), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_EVAL_ORDER, maxEvalOrder), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_LIGHTS, maxLights), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_LIST_NESTING, maxListNesting), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_MODELVIEW_STACK_DEPTH, maxModelviewStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_NAME_STACK_DEPTH, maxNameStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_PIXEL_MAP_TABLE, maxPixelMapTable), kInt, 1, Restore::kNotRestored, Rule::kPrintedWithoutColon},
    {ROW(GL_MAX_PROJECTION_STACK_DEPTH, maxProjectionStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_TEXTURE_SIZE, maxTextureSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_TEXTURE_STACK_DEPTH, maxTextureStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_MAX_VIEWPORT_DIMS, maxViewportDims), kInt, 2, Restore::kNotRestored},
    {ROW(GL_MODELVIEW_MATRIX, modelviewMatrix), kFloat, 16, Restore::kModelviewMatrix},
    {ROW(GL_MODELVIEW_STACK_DEPTH, modelviewStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_NAME_STACK_DEPTH, nameStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_NORMAL_ARRAY, normalArray), kBool, 1, Restore::kClientState},
    {ROW(GL_NORMAL_ARRAY_STRIDE, normalArrayStride), kInt, 1, Restore::kNotRestored},
    {ROW(GL_NORMAL_ARRAY_TYPE, normalArrayType), kInt, 1, Restore::kNotRestored},
    {ROW(GL_NORMALIZE, normalize), kBool, 1, Restore::kEnable},
    {ROW(GL_PACK_ALIGNMENT, packAlignment), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_PACK_LSB_FIRST, packLsbFirst), kBool, 1, Restore::kPixelStorei},
    {ROW(GL_PACK_ROW_LENGTH, packRowLength), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_PACK_SKIP_PIXELS, packSkipPixels), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_PACK_SKIP_ROWS, packSkipRows), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_PACK_SWAP_BYTES, packSwapBytes), kBool, 1, Restore::kPixelStorei},
    {ROW(GL_PERSPECTIVE_CORRECTION_HINT, perspectiveCorrectionHint), kInt, 1, Restore::kHint},
    {ROW(GL_PIXEL_MAP_A_TO_A_SIZE, pixelMapAToASize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_B_TO_B_SIZE, pixelMapBToBSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_G_TO_G_SIZE, pixelMapGToGSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_I_TO_A_SIZE, pixelMapIToASize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_I_TO_B_SIZE, pixelMapIToBSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_I_TO_G_SIZE, pixelMapIToGSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_I_TO_I_SIZE, pixelMapIToISize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_I_TO_R_SIZE, pixelMapIToRSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_R_TO_R_SIZE, pixelMapRToRSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_PIXEL_MAP_S_TO_S_SIZE, pixelMapSToSSize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_POINT_SIZE, pointSize), kFloat, 1, Restore::kPointSize},
    {ROW(GL_POINT_SIZE_GRANULARITY, pointSizeGranularity), kFloat, 1, Restore::kNotRestored},
    {ROW(GL_POINT_SIZE_RANGE, pointSizeRange), kFloat, 2, Restore::kNotRestored},
    {ROW(GL_POINT_SMOOTH, pointSmooth), kBool, 1, Restore::kNotRestored},
    {ROW(GL_POINT_SMOOTH_HINT, pointSmoothHint), kInt, 1, Restore::kHint},
    {ROW(GL_POLYGON_MODE, polygonMode), kInt, 2, Restore::kPolygonMode, Rule::kFaceLabels},
    {ROW(GL_POLYGON_OFFSET_FACTOR, polygonOffsetFactor), kFloat, 1, Restore::kPolygonOffset},
    {ROW(GL_POLYGON_OFFSET_UNITS, polygonOffsetUnits), kFloat, 1, Restore::kWithFirstField},
    {ROW(GL_POLYGON_OFFSET_FILL, polygonOffsetFill), kBool, 1, Restore::kEnable},
    {ROW(GL_POLYGON_OFFSET_LINE, polygonOffsetLine), kBool, 1, Restore::kEnable},
    {ROW(GL_POLYGON_OFFSET_POINT, polygonOffsetPoint), kBool, 1, Restore::kEnable},
    {ROW(GL_POLYGON_SMOOTH, polygonSmooth), kBool, 1, Restore::kNotRestored},
    {ROW(GL_POLYGON_SMOOTH_HINT, polygonSmoothHint), kInt, 1, Restore::kHint},
    {ROW(GL_POLYGON_STIPPLE, polygonStipple), kBool, 1, Restore::kEnable},
    {ROW(GL_PROJECTION_MATRIX, projectionMatrix), kFloat, 16, Restore::kProjectionMatrix},
    {ROW(GL_PROJECTION_STACK_DEPTH, projectionStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_READ_BUFFER, readBuffer), kInt, 1, Restore::kReadBuffer},
    {ROW(GL_RED_BIAS, redBias), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_RED_BITS, redBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_RED_SCALE, redScale), kFloat, 1, Restore::kPixelTransferf},
    {ROW(GL_RENDER_MODE, renderMode), kInt, 1, Restore::kRenderMode},
    {ROW(GL_RGBA_MODE, rgbaMode), kBool, 1, Restore::kNotRestored},
    {ROW(GL_SCISSOR_BOX, scissorBox), kInt, 4, Restore::kScissor},
    {ROW(GL_SCISSOR_TEST, scissorTest), kBool, 1, Restore::kEnable},
    {ROW(GL_SHADE_MODEL, shadeModel), kInt, 1, Restore::kShadeModel},
    {ROW(GL_STENCIL_BITS, stencilBits), kInt, 1, Restore::kNotRestored},
    {ROW(GL_STENCIL_CLEAR_VALUE, stencilClearValue), kInt, 1, Restore::kClearStencil},
    {ROW(GL_STENCIL_FAIL, stencilFail), kInt, 1, Restore::kStencilOp},
    {ROW(GL_STENCIL_FUNC, stencilFunc), kInt, 1, Restore::kStencilFunc},
    {ROW(GL_STENCIL_PASS_DEPTH_FAIL, stencilPassDepthFail), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_STENCIL_PASS_DEPTH_PASS, stencilPassDepthPass), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_STENCIL_REF, stencilRef), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_STENCIL_TEST, stencilTest), kBool, 1, Restore::kEnable, Rule::kNone, 0, GL_STENCIL_WRITEMASK},
    {ROW(GL_STENCIL_VALUE_MASK, stencilValueMask), kInt, 1, Restore::kWithFirstField},
    {ROW(GL_STENCIL_WRITEMASK, stencilWritemask), kInt, 1, Restore::kStencilMask},
    {ROW(GL_STEREO, stereo), kBool, 1, Restore::kNotRestored},
    {ROW(GL_SUBPIXEL_BITS, subpixelBits), kInt, 1, Restore::kNotRestored},
    // The texture unit blocks (fields in kUnitBlockRows). All four are read
    // and put back at unit 0's place, units 1 to 3 first.
    {GL_TEXTURE0, nullptr, kUnitOffset, kBool, 0, Restore::kUnitBlocks, Rule::kUnitBlock},
    {GL_TEXTURE1, nullptr, kUnitOffset + 1 * kUnitSize, kBool, 0, Restore::kWithFirstField, Rule::kUnitBlock},
    {GL_TEXTURE2, nullptr, kUnitOffset + 2 * kUnitSize, kBool, 0, Restore::kWithFirstField, Rule::kUnitBlock},
    {GL_TEXTURE3, nullptr, kUnitOffset + 3 * kUnitSize, kBool, 0, Restore::kWithFirstField, Rule::kUnitBlock},
    {ROW(GL_TEXTURE_STACK_DEPTH, textureStackDepth), kInt, 1, Restore::kNotRestored},
    {ROW(GL_UNPACK_ALIGNMENT, unpackAlignment), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_UNPACK_LSB_FIRST, unpackLsbFirst), kBool, 1, Restore::kPixelStorei},
    {ROW(GL_UNPACK_ROW_LENGTH, unpackRowLength), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_UNPACK_SKIP_PIXELS, unpackSkipPixels), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_UNPACK_SKIP_ROWS, unpackSkipRows), kInt, 1, Restore::kPixelStorei},
    {ROW(GL_UNPACK_SWAP_BYTES, unpackSwapBytes), kBool, 1, Restore::kPixelStorei},
    {ROW(GL_VERTEX_ARRAY, vertexArray), kBool, 1, Restore::kClientState},
    {ROW(GL_VERTEX_ARRAY_SIZE, vertexArraySize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_VERTEX_ARRAY_STRIDE, vertexArrayStride), kInt, 1, Restore::kNotRestored},
    {ROW(GL_VERTEX_ARRAY_TYPE, vertexArrayType), kInt, 1, Restore::kNotRestored},
    {ROW(GL_VIEWPORT, viewport), kInt, 4, Restore::kViewport},
    {ROW(GL_ZOOM_X, zoomX), kFloat, 1, Restore::kPixelZoom},
    {ROW(GL_ZOOM_Y, zoomY), kFloat, 1, Restore::kWithFirstField},
};

#undef ROW
// The second form of ROW takes the label suffix as an argument of its own, because the printed
// name differs from the GL name: GL_TEXTURE_BINDING_2D is shown as "_2D_BINDING" after the unit's
// prefix. Offsets count from the start of a TextureUnit, not of the record, so a reader has to add
// the offset of the block row. The matrix starts at byte 36 of its unit, so element 5 in unit 2
// lies at kUnitOffset + 200 + 36 + 20.
#define ROW(state, suffix, member) state, suffix, offsetof(BasicStateStruct::TextureUnit, member)

// Labelled "GL_TEXTURE<n>" followed by the suffix.
constexpr FieldRow kUnitBlockRows[kUnitBlockRowCount] = {
    {ROW(GL_TEXTURE_1D, "_1D", texture1D), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_BINDING_1D, "_1D_BINDING", textureBinding1D), kInt, 1, Restore::kBindTexture1D},
    {ROW(GL_TEXTURE_2D, "_2D", texture2D), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_BINDING_2D, "_2D_BINDING", textureBinding2D), kInt, 1, Restore::kBindTexture2D},
    {ROW(GL_TEXTURE_COORD_ARRAY, "_COORD_ARRAY", textureCoordArray), kBool, 1, Restore::kClientState},
    {ROW(GL_TEXTURE_COORD_ARRAY_SIZE, "_COORD_ARRAY_SIZE", textureCoordArraySize), kInt, 1, Restore::kNotRestored},
    {ROW(GL_TEXTURE_COORD_ARRAY_STRIDE, "_COORD_ARRAY_STRIDE", textureCoordArrayStride), kInt, 1,
     Restore::kNotRestored},
    {ROW(GL_TEXTURE_COORD_ARRAY_TYPE, "_COORD_ARRAY_TYPE", textureCoordArrayType), kInt, 1, Restore::kNotRestored},
    {ROW(GL_TEXTURE_GEN_Q, "_GEN_Q", textureGenQ), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_GEN_R, "_GEN_R", textureGenR), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_GEN_S, "_GEN_S", textureGenS), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_GEN_T, "_GEN_T", textureGenT), kBool, 1, Restore::kEnable},
    {ROW(GL_TEXTURE_MATRIX, "_MATRIX", textureMatrix), kFloat, 16, Restore::kTextureMatrix},
};

#undef ROW

namespace {

// Each row's field starts where the one before it ends (after padding) and
// is as large as its type and count say, so the table and the record agree
// in order, type and size.
template <std::size_t N>
constexpr bool rowsMatchRecord(const FieldRow (&rows)[N], std::size_t recordSize) {
    // First byte after the fields seen so far, before any padding. It starts at 0, so the first
    // row has to describe the first member.
    std::size_t end = 0;
    for (const FieldRow& row : rows) {
        // A unit block row holds count 0 and a type that only fills the slot, so measuring it like
        // the other rows would give a size of 0. Its alignment and size come from the TextureUnit
        // struct instead, which makes the next row start after the whole block.
        bool block = row.rule == Rule::kUnitBlock;
        std::size_t align = block ? alignof(BasicStateStruct::TextureUnit) : valueSize(row.type);
        std::size_t size = block ? kUnitSize : valueSize(row.type) * row.count;
        // Rounds end up to the field's alignment and expects the row exactly there. GL_ALPHA_TEST
        // is one byte at offset 44, so end is 45 and the int after it must lie at (45 + 3) / 4 * 4
        // = 48. Swapped rows, a wrong count that moves the next field, or a four-byte member added
        // without a row all give a different offset and end the check. Ints and floats both
        // measure 4 bytes, so this compares their place and size but does not tell the two types
        // apart.
        if (row.offset != (end + align - 1) / align * align) return false;
        // Continues from the row's own offset, which the line above has just shown to be the
        // expected one, so padding before the field is already counted.
        end = row.offset + size;
    }
    // The struct may end in padding up to its four-byte alignment, which no row describes, so the
    // end is rounded up before the comparison. For a TextureUnit the matrix ends at 36 + 64 = 100,
    // already a multiple of 4, and the size must be 100. A four-byte member appended to the struct
    // without a row shows up here, as no later offset would reveal it.
    return (end + 3) / 4 * 4 == recordSize;
}

// Counts the values that forEachBasicValue visits, by the same rule: a unit block row stands for
// all the values of the unit rows. Twelve unit rows hold one value and the matrix holds 16, so a
// unit has 28 and four units have 112. The other 208 rows add 292, which makes 404.
constexpr int valueCount() {
    int perUnit = 0;
    for (const FieldRow& row : kUnitBlockRows) perUnit += row.count;
    int count = 0;
    // Block rows have count 0, so they are replaced by the per-unit sum here; adding row.count
    // alone would lose all 112 values of the units.
    for (const FieldRow& row : kBasicRows) count += row.rule == Rule::kUnitBlock ? perUnit : row.count;
    return count;
}

// Counts the rows that wait for another one. The default of restoreAfter, 0, means that a row is
// restored at its own place, so each comparison adds either 0 or 1.
constexpr int deferredRowCount() {
    int count = 0;
    for (const FieldRow& row : kBasicRows) count += row.restoreAfter != 0;
    return count;
}

// Collects the positions of the waiting rows in table order, so the raster position, at index 40,
// comes before the stencil enable. It returns a std::array because a function cannot return a
// plain array. The braces set every element first, as a constant expression may not read an
// element that was never written.
constexpr std::array<int, kDeferredRowCount> deferredRowIndexes() {
    std::array<int, kDeferredRowCount> indexes{};
    int n = 0;
    // The bound on n keeps the write inside the array when more rows wait than kDeferredRowCount
    // allows. The surplus rows are then left out here, and the static_assert on deferredRowCount
    // is what reports the mismatch. With fewer waiting rows the unused entries would stay 0 and
    // name the first row of the table, which the same assert rules out.
    for (int k = 0; k < kBasicRowCount && n < kDeferredRowCount; ++k) {
        if (kBasicRows[k].restoreAfter != 0) indexes[n++] = k;
    }
    return indexes;
}

// Counts the block rows that come in unit order, starting with unit 0. Only a full run without
// gaps reaches kUnitCount.
constexpr int unitBlockCount() {
    int count = 0;
    for (const FieldRow& row : kBasicRows) {
        // count is both the result and the number of the unit expected next. Rows for units 0, 1,
        // 2, 3 give 4, while the order 0, 2, 1, 3 gives 2: unit 2 is passed over while 1 is
        // expected, and unit 3 while 2 is expected. The cast keeps the sum in the unsigned type of
        // row.state.
        if (row.rule == Rule::kUnitBlock && row.state == GL_TEXTURE0 + static_cast<GLenum>(count)) ++count;
    }
    return count;
}

}  // namespace

// Also catches a table with fewer than kBasicRowCount initializers. The entries left over are
// zeroed, and their offset 0 cannot follow a row that ends further on. Too many initializers are
// already refused by the array bound, so a new field needs its member, its row and a higher
// kBasicRowCount together.
static_assert(rowsMatchRecord(kBasicRows, sizeof(BasicStateStruct)), "the rows and BasicStateStruct disagree");
// Checked apart from the record because these offsets start again at 0 in each block. The first
// check covers only the place and size of the blocks as a whole, not the fields within them.
static_assert(rowsMatchRecord(kUnitBlockRows, sizeof(BasicStateStruct::TextureUnit)),
              "the unit block rows and BasicStateStruct::TextureUnit disagree");
// Ties kBasicValueCount to the tables, so it has to change with them. A new row with four values
// raises the total to 408, and a single value added to the unit rows raises it by four, once for
// each unit.
static_assert(valueCount() == kBasicValueCount, "a record holds 404 values");
// Has to hold before the indexes below can be relied on, since deferredRowIndexes stops quietly at
// kDeferredRowCount entries.
static_assert(deferredRowCount() == kDeferredRowCount, "kDeferredRows lists every row with restoreAfter");
// Raising the recorded unit count therefore also needs another GL_TEXTURE<n> row in kBasicRows,
// placed after the existing ones.
static_assert(unitBlockCount() == kUnitCount, "one block row per unit, in unit order");

// Kept as a named constant so that the search through the table runs in the compiler and the
// pointers below are built from fixed indexes.
constexpr std::array<int, kDeferredRowCount> kDeferredIndexes = deferredRowIndexes();
// Both indexes are constants, so the pointers are set before any dynamic initialization runs, and
// code in other static initializers can read them. They point into kBasicRows itself and not at
// copies. The entries are written out one by one: with a larger kDeferredRowCount, each one not
// added here would be a null pointer.
const FieldRow* const kDeferredRows[kDeferredRowCount] = {&kBasicRows[kDeferredIndexes[0]],
                                                          &kBasicRows[kDeferredIndexes[1]]};

}  // namespace qvGL::detail
