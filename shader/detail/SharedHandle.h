#pragma once
// A shader or program object named by every copy of the ShaderObject or
// ShaderProgram that created it. Used only inside the library.

#include <qvGL/base/ReferenceCount.h>

namespace qvGL {

// Copies share one of these, so the object is deleted once, by the last copy
// that lets go, and never while another copy still names it.
class SharedHandle : public qv::ReferenceCount {
public:
    explicit SharedHandle(unsigned int handle) : handle_(handle) {}
    unsigned int handle() const { return handle_; }

protected:
    // qv_glDeleteObjectARB(handle) when not 0.
    ~SharedHandle() override;

private:
    unsigned int handle_;
};

}  // namespace qvGL
