package com.vornak.grimhollow;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;
import java.io.File;
import java.io.FileNotFoundException;
import java.io.IOException;

/**
 * Lends the kept replays to the app a player shares one with: read only, one file of the game's
 * replays folder per address (content://AUTHORITY/NAME), and nothing outside that folder. The
 * share sheet grants the receiving app the reading of that one address.
 */
public class ReplayFiles extends ContentProvider {
    static final String AUTHORITY = "com.vornak.grimhollow.replays";

    /** The game's replays folder, beside its settings in the app's own files. */
    static File folder(android.content.Context context) {
        return new File(context.getFilesDir(), "replays");
    }

    /** The address of a kept replay; null when the file is not one of the folder's own. */
    static Uri addressOf(android.content.Context context, File file) {
        try {
            File parent = file.getCanonicalFile().getParentFile();
            if (parent == null || !parent.equals(folder(context).getCanonicalFile())) return null;
        } catch (IOException e) {
            return null;
        }
        return new Uri.Builder().scheme("content").authority(AUTHORITY).appendPath(file.getName()).build();
    }

    private File fileOf(Uri uri) throws FileNotFoundException {
        String name = uri.getLastPathSegment();
        if (uri.getPathSegments().size() != 1 || name == null || name.startsWith(".")) {
            throw new FileNotFoundException("no replay at " + uri);
        }
        File file = new File(folder(getContext()), name);
        if (addressOf(getContext(), file) == null || !file.isFile()) {
            throw new FileNotFoundException("no replay at " + uri);
        }
        return file;
    }

    @Override
    public boolean onCreate() {
        return true;
    }

    @Override
    public String getType(Uri uri) {
        return "text/plain";
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new FileNotFoundException("replays are lent read only");
        return ParcelFileDescriptor.open(fileOf(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] args, String order) {
        File file;
        try {
            file = fileOf(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        MatrixCursor cursor = new MatrixCursor(new String[] {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE});
        cursor.addRow(new Object[] {file.getName(), file.length()});
        return cursor;
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("replays are lent read only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] args) {
        throw new UnsupportedOperationException("replays are lent read only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] args) {
        throw new UnsupportedOperationException("replays are lent read only");
    }
}
