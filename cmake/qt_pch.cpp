// The translation unit that compiles the shared precompiled header of the window libraries
// (cmake/korvel.cmake); it defines nothing.
