/*
 * Deletes the held GL object when the last reference goes, so a context must be current then.
 */
#include <qvGL/shader/detail/SharedHandle.h>

#include <qvGL/gl/entry_points.h>

namespace qvGL {

SharedHandle::~SharedHandle() {
    if (handle_ != 0) qv_glDeleteObjectARB(handle_);
}

}  // namespace qvGL
