// SPDX-License-Identifier: MIT
// An application built against the installed library only: it derives from
// the library's classes, casts between them, and calls each public class once.
#include <qvGL/qvGL.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void check(bool condition, const char* what) {
    if (!condition) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// An application's own counted class, as every compositor policy is.
struct AppObject : qv::ReferenceCount {
    static int destroyed;
    ~AppObject() override { ++destroyed; }
};
int AppObject::destroyed = 0;

}  // namespace

int main() {
    // No context: the direct entry point still reaches the system library.
    const GLubyte* version = qv_glGetString(GL_VERSION);
    std::printf("initialised=%d version=%s\n", qvGL::isInitialized() ? 1 : 0, version ? "set" : "null");
    check(!qvGL::isInitialized(), "isInitialized before initializeExtensions");

    {
        qv::Reference<AppObject> object = new AppObject;
        qv::Reference<qv::ReferenceCount> base = object;
        check(base->refCount() == 2, "counted references");
        check(dynamic_cast<AppObject*>(base.get()) == object.get(), "dynamic_cast to the application's class");
    }
    check(AppObject::destroyed == 1, "the last reference destroys the application's object");

    qvString::CString text("layer");
    qvString::plusEqual(text, "s");
    check(std::string(text.asChar()) == "layers", "CString");
    qvString::CString formatted;
    formatted.format("%s %d", "layer", 2);
    check(formatted.length() == 7 && formatted.compareNoCase("LAYER 2") == 0 && text.compareNoCase("layer") > 0,
          "CString::format and compareNoCase");

    qv::vector<int> values;
    values.push_back(3);
    check(values.count() == 1 && values[0] == 3, "qv::vector");

    std::string heard;
    qvGL::debugChannel().setSink([&heard](const char* message) { heard += message; });
    qvGL::debugChannel().enable();
    qvGL::debugChannel().print("%s %d\n", "channel", 1);
    qvGL::debugChannel().enable(false);
    qvGL::debugChannel().setSink({});
    check(heard == "channel 1\n", "debug channel sink");

    check(std::string(qvGL::getDepthFuncStr(GL_LESS)) == "GL_LESS", "enumerant names");
    check(!qvGL::extensionExists(qvGL::kFramebufferObject), "no capability without a context");

    // Without a context the GL classes make no objects, and say so.
    qv::Reference<qvGL::ShaderObject> shader = new qvGL::ShaderObject(qvGL::ShaderObject::VERTEX_SHADER);
    check(shader->handle == 0 && !shader->compile("void main() {}", "consumer.vert"), "ShaderObject");
    qv::Reference<qv::ReferenceCount> counted = shader;
    check(dynamic_cast<qvGL::ShaderObject*>(counted.get()) != nullptr, "dynamic_cast to a library class");
    qv::Reference<qvGL::ShaderProgram> program = new qvGL::ShaderProgram;
    check(!program->link("consumer"), "ShaderProgram");
    qvGL::FrameBufferObject target(qvGL::FrameBufferObject::COLOR_TEXTURE, 4, 4, false, false);
    qvGL::FrameBufferObject copy = target;
    check(copy.getWidth() == 4, "FrameBufferObject");

    qvGLPushMatrix();
    qvGLPopMatrix();

    std::printf("%s\n", failures == 0 ? "consumer: ok" : "consumer: failed");
    return failures == 0 ? 0 : 1;
}
