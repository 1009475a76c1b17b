#!/bin/sh
# The JVM contract test, twice: with the full host activity and with an older one that lacks the
# video and price methods (its MainActivity comes first on the class path).
# Usage: run.sh JAVA FULL_JAR BARE_JAR LIBRARY_DIR ASSET_DIR
set -e
java=$1 full=$2 bare=$3 libs=$4 assets=$5
"$java" -Xcheck:jni -Djava.library.path="$libs" -cp "$full" bubblecore.hosttest.HostJvmTest full "$assets"
"$java" -Xcheck:jni -Djava.library.path="$libs" -cp "$bare:$full" bubblecore.hosttest.HostJvmTest bare "$assets"
