// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The record of a basic state snapshot: about two hundred pieces of OpenGL 1.1
/// state that glGet reads, one field per GL state, in the order in which
/// they are printed and compared.

#include <qvGL/base/Export.h>

namespace qvGL {

/// A plain record. Each member is named after its GL state (accumAlphaBits is
/// GL_ACCUM_ALPHA_BITS); bool fields hold the GLboolean glGetBooleanv gives (0
/// or 1), int fields the GLint of glGetIntegerv, float fields the GLfloat of
/// glGetFloatv. Arrays keep GL's element order (colours r, g, b, a; matrices
/// column-major; GL_POLYGON_MODE front then back; boxes x, y, width, height).
/// clipPlane and light hold the enables of GL_CLIP_PLANE0..5 and GL_LIGHT0..7.
/// 404 values in all, 112 of them in the four texture unit blocks.
struct QVGL_API BasicStateStruct {
    /// The state of one texture unit (unit n for textureUnit[n]).
    struct TextureUnit {
        /// @name GL state of the unit
        ///@{

        /// One GL state of the unit, named after it (textureBinding2D is
        /// GL_TEXTURE_BINDING_2D).
        unsigned char texture1D{};
        int textureBinding1D{};
        unsigned char texture2D{};
        int textureBinding2D{};
        unsigned char textureCoordArray{};
        int textureCoordArraySize{};
        int textureCoordArrayStride{};
        int textureCoordArrayType{};
        unsigned char textureGenQ{};
        unsigned char textureGenR{};
        unsigned char textureGenS{};
        unsigned char textureGenT{};
        float textureMatrix[16]{};
        ///@}
    };

    /// Every field zero; no GL call.
    BasicStateStruct() = default;
    /// Copies every field; no GL call.
    BasicStateStruct& operator=(const BasicStateStruct&) = default;

    /// @name GL state
    ///@{

    /// One GL state, named after it (accumAlphaBits is GL_ACCUM_ALPHA_BITS;
    /// textureUnit[n] is texture unit n).
    int accumAlphaBits{};
    int accumBlueBits{};
    float accumClearValue[4]{};
    int accumGreenBits{};
    int accumRedBits{};
    float alphaBias{};
    int alphaBits{};
    float alphaScale{};
    unsigned char alphaTest{};
    int alphaTestFunc{};
    float alphaTestRef{};
    int attribStackDepth{};
    unsigned char autoNormal{};
    int auxBuffers{};
    unsigned char blend{};
    int blendDst{};
    int blendSrc{};
    float blueBias{};
    int blueBits{};
    float blueScale{};
    int clientAttribStackDepth{};
    unsigned char clipPlane[6]{};
    unsigned char colorArray{};
    int colorArraySize{};
    int colorArrayStride{};
    int colorArrayType{};
    float colorClearValue[4]{};
    unsigned char colorLogicOp{};
    unsigned char colorMaterial{};
    int colorMaterialFace{};
    int colorMaterialParameter{};
    unsigned char colorWritemask[4]{};
    unsigned char cullFace{};
    int cullFaceMode{};
    float currentColor[4]{};
    int currentIndex{};
    float currentNormal[3]{};
    float currentRasterColor[4]{};
    float currentRasterDistance{};
    int currentRasterIndex{};
    float currentRasterPosition[4]{};
    unsigned char currentRasterPositionValid{};
    float currentRasterTextureCoords[4]{};
    float depthBias{};
    int depthBits{};
    float depthClearValue{};
    int depthFunc{};
    float depthRange[2]{};
    float depthScale{};
    unsigned char depthTest{};
    unsigned char depthWritemask{};
    unsigned char dither{};
    unsigned char doublebuffer{};
    int drawBuffer{};
    unsigned char edgeFlag{};
    unsigned char edgeFlagArray{};
    int edgeFlagArrayStride{};
    unsigned char fog{};
    float fogColor[4]{};
    float fogDensity{};
    float fogEnd{};
    int fogHint{};
    int fogIndex{};
    int fogMode{};
    float fogStart{};
    int frontFace{};
    float greenBias{};
    float greenScale{};
    unsigned char indexArray{};
    int indexArrayStride{};
    int indexArrayType{};
    int indexBits{};
    float indexClearValue{};
    unsigned char indexLogicOp{};
    unsigned char indexMode{};
    int indexOffset{};
    int indexShift{};
    int indexWritemask{};
    unsigned char light[8]{};
    unsigned char lighting{};
    float lightModelAmbient[4]{};
    unsigned char lightModelLocalViewer{};
    unsigned char lightModelTwoSide{};
    unsigned char lineSmooth{};
    int lineSmoothHint{};
    unsigned char lineStipple{};
    int lineStipplePattern{};
    int lineStippleRepeat{};
    float lineWidth{};
    float lineWidthGranularity{};
    float lineWidthRange[2]{};
    int listBase{};
    int listIndex{};
    int listMode{};
    int logicOpMode{};
    unsigned char map1Color4{};
    float map1GridDomain[2]{};
    float map1GridSegments{};
    unsigned char map1Index{};
    unsigned char map1Normal{};
    unsigned char map1TextureCoord1{};
    unsigned char map1TextureCoord2{};
    unsigned char map1TextureCoord3{};
    unsigned char map1TextureCoord4{};
    unsigned char map1Vertex3{};
    unsigned char map1Vertex4{};
    unsigned char map2Color4{};
    float map2GridDomain[2]{};
    float map2GridSegments{};
    unsigned char map2Index{};
    unsigned char map2Normal{};
    unsigned char map2TextureCoord1{};
    unsigned char map2TextureCoord2{};
    unsigned char map2TextureCoord3{};
    unsigned char map2TextureCoord4{};
    unsigned char map2Vertex3{};
    unsigned char map2Vertex4{};
    unsigned char mapColor{};
    unsigned char mapStencil{};
    int matrixMode{};
    int maxClientAttribStackDepth{};
    int maxAttribStackDepth{};
    int maxClipPlanes{};
    int maxEvalOrder{};
    int maxLights{};
    int maxListNesting{};
    int maxModelviewStackDepth{};
    int maxNameStackDepth{};
    int maxPixelMapTable{};
    int maxProjectionStackDepth{};
    int maxTextureSize{};
    int maxTextureStackDepth{};
    int maxViewportDims[2]{};
    float modelviewMatrix[16]{};
    int modelviewStackDepth{};
    int nameStackDepth{};
    unsigned char normalArray{};
    int normalArrayStride{};
    int normalArrayType{};
    unsigned char normalize{};
    int packAlignment{};
    unsigned char packLsbFirst{};
    int packRowLength{};
    int packSkipPixels{};
    int packSkipRows{};
    unsigned char packSwapBytes{};
    int perspectiveCorrectionHint{};
    int pixelMapAToASize{};
    int pixelMapBToBSize{};
    int pixelMapGToGSize{};
    int pixelMapIToASize{};
    int pixelMapIToBSize{};
    int pixelMapIToGSize{};
    int pixelMapIToISize{};
    int pixelMapIToRSize{};
    int pixelMapRToRSize{};
    int pixelMapSToSSize{};
    float pointSize{};
    float pointSizeGranularity{};
    float pointSizeRange[2]{};
    unsigned char pointSmooth{};
    int pointSmoothHint{};
    int polygonMode[2]{};
    float polygonOffsetFactor{};
    float polygonOffsetUnits{};
    unsigned char polygonOffsetFill{};
    unsigned char polygonOffsetLine{};
    unsigned char polygonOffsetPoint{};
    unsigned char polygonSmooth{};
    int polygonSmoothHint{};
    unsigned char polygonStipple{};
    float projectionMatrix[16]{};
    int projectionStackDepth{};
    int readBuffer{};
    float redBias{};
    int redBits{};
    float redScale{};
    int renderMode{};
    unsigned char rgbaMode{};
    int scissorBox[4]{};
    unsigned char scissorTest{};
    int shadeModel{};
    int stencilBits{};
    int stencilClearValue{};
    int stencilFail{};
    int stencilFunc{};
    int stencilPassDepthFail{};
    int stencilPassDepthPass{};
    int stencilRef{};
    unsigned char stencilTest{};
    int stencilValueMask{};
    int stencilWritemask{};
    unsigned char stereo{};
    int subpixelBits{};
    TextureUnit textureUnit[4]{};
    int textureStackDepth{};
    int unpackAlignment{};
    unsigned char unpackLsbFirst{};
    int unpackRowLength{};
    int unpackSkipPixels{};
    int unpackSkipRows{};
    unsigned char unpackSwapBytes{};
    unsigned char vertexArray{};
    int vertexArraySize{};
    int vertexArrayStride{};
    int vertexArrayType{};
    int viewport[4]{};
    float zoomX{};
    float zoomY{};
    ///@}
};

}  // namespace qvGL
