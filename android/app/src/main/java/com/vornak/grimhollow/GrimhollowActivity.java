package com.vornak.grimhollow;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity running the game's native library, whose SDL_main is the
 * game's entry. SDL and SDL_ttf are linked into that library, so only SDL's own shared library
 * and the game's are loaded.
 */
public class GrimhollowActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "grimhollow"};
    }
}
