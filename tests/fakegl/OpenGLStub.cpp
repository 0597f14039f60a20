// SPDX-License-Identifier: MIT
// Stands in for glvnd's libOpenGL.so.0 beside the fake driver: the GL
// utility library needs that name, and the real one would bring the
// system's GL functions into a process that is meant to reach the fake's.
// It defines nothing; it only depends on the fake libGL.so.1.
