package android.content.res;

import java.io.Closeable;

/**
 * Stand-in of the platform's AssetFileDescriptor (android.jar is not on this machine): it names
 * the stored entry it opens instead of holding a file descriptor, so that the stand-in players can
 * say what they were given.
 */
public class AssetFileDescriptor implements Closeable {
    private final String standInName;
    private final long length;

    AssetFileDescriptor(String standInName, long length) {
        this.standInName = standInName;
        this.length = length;
    }

    public long getLength() {
        return length;
    }

    /** Stand-in only: the asset's name. */
    public String standInName() {
        return standInName;
    }

    @Override
    public void close() {}
}
