package android.content;

import android.content.pm.ApplicationInfo;
import android.content.res.AssetManager;
import java.io.File;

/**
 * Stand-in of the platform's Context (android.jar is not on this machine): the application package
 * and the files folder that a test names in {@link #standInPackage} and {@link #standInFilesDir}.
 */
public abstract class Context {
    /** Stand-in only: the application package (a zip with assets/) and the private files folder. */
    public static volatile String standInPackage;
    public static volatile File standInFilesDir;

    public AssetManager getAssets() {
        return new AssetManager(standInPackage);
    }

    public File getFilesDir() {
        return standInFilesDir;
    }

    public ApplicationInfo getApplicationInfo() {
        ApplicationInfo info = new ApplicationInfo();
        info.sourceDir = standInPackage;
        return info;
    }
}
