package com.vornak.grimhollow;

import android.content.Intent;
import android.net.Uri;
import java.io.File;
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

    /**
     * Offers a kept replay to the phone's share sheet (called by the game's native code, on its own
     * thread). False when the file is not one of the kept replays.
     */
    public boolean shareFile(String path, String subject, String text) {
        Uri address = ReplayFiles.addressOf(this, new File(path));
        if (address == null) return false;
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_STREAM, address);
        send.putExtra(Intent.EXTRA_SUBJECT, subject);
        send.putExtra(Intent.EXTRA_TEXT, text);
        send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        final Intent chooser = Intent.createChooser(send, subject);
        runOnUiThread(() -> startActivity(chooser));
        return true;
    }
}
