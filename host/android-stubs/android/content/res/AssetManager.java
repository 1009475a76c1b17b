package android.content.res;

import java.io.FileNotFoundException;
import java.io.IOException;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;

/**
 * Stand-in of the platform's AssetManager (android.jar is not on this machine): openFd finds an
 * entry under assets/ in the application package and, as the platform's does, refuses one that is
 * compressed.
 */
public final class AssetManager {
    private final String packagePath;

    /** Stand-in only: the assets of that package. */
    public AssetManager(String packagePath) {
        this.packagePath = packagePath;
    }

    public AssetFileDescriptor openFd(String fileName) throws IOException {
        try (ZipFile zip = new ZipFile(packagePath)) {
            ZipEntry entry = zip.getEntry("assets/" + fileName);
            if (entry == null) throw new FileNotFoundException(fileName);
            if (entry.getMethod() != ZipEntry.STORED) {
                throw new FileNotFoundException("This file can not be opened as a file descriptor; it is probably compressed");
            }
            return new AssetFileDescriptor(fileName, entry.getSize());
        }
    }
}
