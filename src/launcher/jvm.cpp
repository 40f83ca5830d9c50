#include "launcher/jvm.h"

#include <dlfcn.h>
#include <jni.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/jvm_command.h"
#include "ui/program.h"

namespace vorn::launcher {

namespace {

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

std::string libraryPath() {
    if (const char* javaHome = std::getenv("JAVA_HOME"); javaHome && *javaHome)
        return std::string(javaHome) + "/lib/server/libjvm.so";
    return "/usr/lib/jvm/default-java/lib/server/libjvm.so";
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void writeTrace(int argc, char** argv) {
    std::string traceFile = environment("VORN_JVM_TRACE");
    if (traceFile.empty()) return;
    std::ofstream trace(traceFile, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < argc; ++i) trace << argv[i] << '\n';
}

// System.exit and a signal's shutdown end here, in the machine's own thread, once its
// shutdown hooks have run: the process ends with that status.
void JNICALL onMachineExit(jint status) { ui::endProgram(status); }

// A Java string from a command line's bytes, decoded the way the machine decodes file
// names, so that no byte sequence can upset it.
jstring javaString(JNIEnv* env, const std::string& bytes) {
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID fromBytes = env->GetMethodID(stringClass, "<init>", "([B)V");
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (!array) return nullptr;
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()), reinterpret_cast<const jbyte*>(bytes.data()));
    auto text = static_cast<jstring>(env->NewObject(stringClass, fromBytes, array));
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(stringClass);
    return text;
}

// Loads the main class through the application class loader and runs its main(String[]).
// Returns false when it could not be found or ended with an exception (left pending).
bool runMain(JNIEnv* env, const JavaCommand& command) {
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID systemLoader = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loaderClass, systemLoader);
    if (env->ExceptionCheck()) return false;
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID forName =
        env->GetStaticMethodID(classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
    jstring className = javaString(env, command.mainClass);
    if (!className) return false;
    auto mainClass =
        static_cast<jclass>(env->CallStaticObjectMethod(classClass, forName, className, JNI_FALSE, loader));
    if (env->ExceptionCheck()) return false;
    jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
    if (env->ExceptionCheck()) return false;

    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray arguments = env->NewObjectArray(static_cast<jsize>(command.arguments.size()), stringClass, nullptr);
    if (!arguments) return false;
    for (size_t i = 0; i < command.arguments.size(); ++i) {
        jstring argument = javaString(env, command.arguments[i]);
        if (!argument) return false;
        env->SetObjectArrayElement(arguments, static_cast<jsize>(i), argument);
        env->DeleteLocalRef(argument);
    }
    env->CallStaticVoidMethod(mainClass, main, arguments);
    return !env->ExceptionCheck();
}

int runMachine(const char* programName, const JavaCommand& command) {
    std::string library = libraryPath();
    // Never closed: a machine cannot be unloaded from the process that created it.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "%s: cannot load the Java virtual machine: %s\n", programName, dlerror());
        return 1;
    }
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        std::fprintf(stderr, "%s: %s is not a Java virtual machine\n", programName, library.c_str());
        return 1;
    }

    std::vector<std::string> optionTexts{"-Djava.class.path=" + command.classPath};
    optionTexts.insert(optionTexts.end(), command.vmOptions.begin(), command.vmOptions.end());
    std::vector<JavaVMOption> options;
    for (auto& text : optionTexts) options.push_back({text.data(), nullptr});
    options.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&onMachineExit)});

    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_1_8;
    initArgs.nOptions = static_cast<jint>(options.size());
    initArgs.options = options.data();
    initArgs.ignoreUnrecognized = JNI_FALSE;

    JavaVM* machine = nullptr;
    JNIEnv* env = nullptr;
    if (create(&machine, reinterpret_cast<void**>(&env), &initArgs) != JNI_OK) {
        std::fprintf(stderr, "%s: the Java virtual machine could not be created\n", programName);
        return 1;
    }
    int status = 0;
    if (!runMain(env, command)) {
        if (env->ExceptionCheck()) env->ExceptionDescribe();
        status = 1;
    }
    // Waits for the program's non-daemon threads, as the old machine did before returning.
    machine->DestroyJavaVM();
    return status;
}

}  // namespace

int java_main(int argc, char** argv) {
    static std::atomic<bool> used{false};
    const char* programName = argc > 0 ? argv[0] : "java";
    writeTrace(argc, argv);
    std::vector<std::string> entries(argv + (argc > 0 ? 1 : 0), argv + argc);
    JavaCommand command = translateCommand(entries, environment("CLASSPATH"));
    for (const auto& option : command.ignored)
        std::fprintf(stderr, "%s: option %s is not supported and is ignored\n", programName, option.c_str());
    if (command.mainClass.empty()) {
        std::fprintf(stderr, "%s: no class to run\n", programName);
        return 1;
    }
    if (used.exchange(true)) {
        std::fprintf(stderr, "%s: a Java program has already run in this process\n", programName);
        return 1;
    }

    // Java code runs in a thread of its own, as the JDK's own launcher does: the machine
    // cannot guard the primordial thread's stack.
    int status = 1;
    std::thread machineThread([&] { status = runMachine(programName, command); });
    machineThread.join();
    return status;
}

void sysExit(int status) { ui::endProgram(status); }

}  // namespace vorn::launcher
