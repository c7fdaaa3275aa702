// Files copied, deleted and listed; programs started without a shell; the
// system's identifiers, version, host and screen.
#include "helpers/Sistema.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/QtPrint.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

using fw::ui::TMessageService;

namespace {

// Gives each test its own temporary folder and a message service in its initial state. The service
// and the current folder belong to the whole process, so both are restored afterwards.
class SistemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        TMessageService::Instance().Reset();
        TMessageService::Instance().PresetAnswers({});
        cwd_ = QDir::currentPath();
    }
    void TearDown() override
    {
        // Leaves the temporary folder before dir_ is destroyed, which removes it, and gives the
        // next test the folder it expects.
        QDir::setCurrent(cwd_);
        TMessageService::Instance().Reset();
    }

    QString Ruta(const QString& Relativa) const { return dir_.filePath(Relativa); }

    // Creates the folders on the way, so a name like "d/s/b.txt" is enough to build a tree.
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this one: the
    // calling test goes on.
    void Escribir(const QString& Relativa, const QByteArray& Contenido) const
    {
        const QString ruta = Ruta(Relativa);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenido);
    }

    QByteArray Leer(const QString& Relativa) const
    {
        QFile f(Ruta(Relativa));
        // A missing file gives a text of its own, so it can't be mistaken for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }

    bool Existe(const QString& Relativa) const { return QFileInfo::exists(Ruta(Relativa)); }

    // A tiny program that writes each argument it gets, between brackets,
    // one per line, into the file named by its first argument.
    QString ScriptEco(const QString& Relativa = QStringLiteral("eco.sh")) const
    {
        // The output is written under another name and then renamed. Whoever waits for the file to
        // exist therefore finds it complete. The first argument is shifted away, so it does not
        // appear among the lines written.
        Escribir(Relativa, "#!/bin/sh\n"
                           "salida=\"$1\"\n"
                           "shift\n"
                           "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$salida.tmp\"\n"
                           "mv \"$salida.tmp\" \"$salida\"\n");
        // A file written by Escribir alone has no execute permission; the tests with "datos.txt"
        // count on that to get a file that exists but can't be started.
        QFile::setPermissions(Ruta(Relativa), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Ruta(Relativa);
    }

    // The texts of the messages shown so far, in order.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : TMessageService::Instance().Shown)
            r.append(m.Texto);
        return r;
    }

    QTemporaryDir dir_;
    QString cwd_;
};

TEST_F(SistemaTest, CopiarArchivoCopiesAndOverwrites)
{
    Escribir(QStringLiteral("origen.dat"), "corto");
    // Longer than the source, so any remainder of the old content would show after the copy.
    Escribir(QStringLiteral("destino.dat"), "un contenido anterior más largo");
    EXPECT_TRUE(CopiarArchivo(Ruta(QStringLiteral("origen.dat")), Ruta(QStringLiteral("destino.dat"))));
    EXPECT_EQ(Leer(QStringLiteral("destino.dat")), QByteArray("corto"));
    EXPECT_TRUE(CopiarArchivo(Ruta(QStringLiteral("origen.dat")), Ruta(QStringLiteral("nuevo.dat"))));
    EXPECT_EQ(Leer(QStringLiteral("nuevo.dat")), QByteArray("corto"));

    // Failures leave the target as it was.
    EXPECT_FALSE(CopiarArchivo(Ruta(QStringLiteral("falta.dat")), Ruta(QStringLiteral("destino.dat"))));
    EXPECT_EQ(Leer(QStringLiteral("destino.dat")), QByteArray("corto"));
    EXPECT_FALSE(CopiarArchivo(Ruta(QStringLiteral("origen.dat")), Ruta(QStringLiteral("no/hay/carpeta.dat"))));
    QDir(dir_.path()).mkdir(QStringLiteral("carpeta"));
    // A folder is refused as a source.
    EXPECT_FALSE(CopiarArchivo(Ruta(QStringLiteral("carpeta")), Ruta(QStringLiteral("otra.dat"))));
    EXPECT_FALSE(Existe(QStringLiteral("otra.dat")));
    // The three are origen.dat, destino.dat and nuevo.dat. Hidden files are listed too, so a
    // temporary file with a leading dot would be counted.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no work file left behind
}

TEST_F(SistemaTest, BorrarArchivos)
{
    struct Caso {
        QString Mascara;
        bool Esperado;
        QStringList Quedan; // of a.txt b.TXT c.log .oculto.txt sub/d.txt
    };
    // The survivors are collected in this order, so each list in the table must follow it.
    const QStringList todos = {"a.txt", "b.TXT", "c.log", ".oculto.txt", "sub/d.txt"};
    // False means that something matched and could not be deleted, or that the folder of the mask
    // does not exist; the files that could be deleted are gone all the same. A mask that matches
    // nothing in an existing folder is a success. A backslash separates folders as a slash does.
    const Caso casos[] = {
        {"*.log", true, {"a.txt", "b.TXT", ".oculto.txt", "sub/d.txt"}},
        {"nada*.xyz", true, todos},
        {"*.txt", true, {"c.log", "sub/d.txt"}}, // hidden ones and any case
        {"?.txt", true, {"c.log", ".oculto.txt", "sub/d.txt"}},
        {"*.*", false, {"sub/d.txt"}}, // "." and ".." and sub match too
        {"*", false, {"sub/d.txt"}},
        {"s*", false, todos}, // only the folder matches
        {"sub/*.txt", true, {"a.txt", "b.TXT", "c.log", ".oculto.txt"}},
        {"sub\\d.txt", true, {"a.txt", "b.TXT", "c.log", ".oculto.txt"}},
        {"no/existe/*.txt", false, todos},
    };
    for (const Caso& c : casos) {
        // This removes the temporary folder itself; Escribir creates it again, so each case starts
        // with the same five files.
        QDir(dir_.path()).removeRecursively();
        for (const QString& f : todos)
            Escribir(f, "x");
        EXPECT_EQ(BorrarArchivos(Ruta(c.Mascara)), c.Esperado) << c.Mascara.toStdString();
        QStringList quedan;
        for (const QString& f : todos)
            if (Existe(f))
                quedan.append(f);
        EXPECT_EQ(quedan, c.Quedan) << c.Mascara.toStdString();
        // A mask deletes files only: the folder stays even when it matches or ends up empty.
        EXPECT_TRUE(QFileInfo(Ruta(QStringLiteral("sub"))).isDir()) << c.Mascara.toStdString();
    }
}

TEST_F(SistemaTest, ListarArchivosRecursivoGivesFilesAndTheirFolders)
{
    Escribir(QStringLiteral("d/a.txt"), "x");
    Escribir(QStringLiteral("d/s/b.txt"), "x");
    // The names listed keep the form of the mask, so a relative mask gives results that don't
    // depend on where the temporary folder is.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    QString r;
    ListarArchivosRecursivo(QStringLiteral("d/*.*"), r);
    // Each folder comes before its contents, and every line ends in CR LF, the last one included.
    EXPECT_EQ(r, QStringLiteral("d\r\nd/a.txt\r\nd/s\r\nd/s/b.txt\r\n"));

    // Absolute masks list every folder of the path, the root excepted.
    ListarArchivosRecursivo(Ruta(QStringLiteral("d/*.*")), r);
    QStringList esperadas;
    const QString raiz = QDir::cleanPath(dir_.path());
    // Collects the parents of the temporary folder. For "/tmp/abc" the search starts after the
    // leading slash, finds the one at 4 and adds "/tmp"; the folder itself is added below.
    for (qsizetype i = raiz.indexOf(u'/', 1); i > 0; i = raiz.indexOf(u'/', i + 1))
        esperadas.append(raiz.left(i));
    esperadas << raiz << raiz + "/d" << raiz + "/d/a.txt" << raiz + "/d/s" << raiz + "/d/s/b.txt";
    EXPECT_EQ(r, esperadas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

    ListarArchivosRecursivo(QStringLiteral("d/*.xyz"), r);
    // With no match the result is empty: the old content is replaced and not even "d" is listed.
    EXPECT_EQ(r, QString());
}

TEST_F(SistemaTest, ListarArchivosRecursivoFollowsOnlyMatchingFoldersAtTheFirstLevel)
{
    // The capitals of Y.BAK must not matter, while y.txt fails the mask and the hidden file is
    // passed over.
    Escribir(QStringLiteral("c/x.bak"), "x");
    Escribir(QStringLiteral("c/Y.BAK"), "x");
    Escribir(QStringLiteral("c/y.txt"), "x");
    Escribir(QStringLiteral("c/.oculto.bak"), "x");
    Escribir(QStringLiteral("c/viejo.bak/z.txt"), "x"); // a folder named like the mask: followed, all listed
    Escribir(QStringLiteral("c/viejo.bak/hondo/w.doc"), "x");
    Escribir(QStringLiteral("c/otra/w.bak"), "x"); // not followed
    Escribir(QStringLiteral("c/.oculta.bak/q.bak"), "x"); // hidden folder: not followed
    Escribir(QStringLiteral("e/k.bak"), "x");
    // A link back up the tree must not loop.
    ASSERT_TRUE(QFile::link(Ruta(QStringLiteral("c")), Ruta(QStringLiteral("c/viejo.bak/vuelta"))));
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    QString r;
    // One mask per line. The blank line is skipped, and the repeated mask adds nothing to the
    // result.
    ListarArchivosRecursivo(QStringLiteral("c/*.bak\r\n\r\ne/*.bak\r\nc/*.bak\r\n"), r);
    const QStringList lineas = r.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lineas.first(), QStringLiteral("c"));
    // The link is followed once, which shows that the listing passes through it and still ends.
    EXPECT_TRUE(lineas.contains(QStringLiteral("c/viejo.bak/vuelta/x.bak"))) << r.toStdString();
    // Keeps only the lines without "vuelta", so the exact comparison does not depend on how far
    // the link is followed.
    const QStringList sinVuelta = lineas.filter(QRegularExpression(QStringLiteral("^(?!.*vuelta)")));
    // Within a folder the subfolders come first and then the files. Below viejo.bak the mask no
    // longer applies, so w.doc and z.txt are listed. The final empty entry comes from splitting
    // after the last CR LF.
    EXPECT_EQ(sinVuelta, QStringList({"c", "c/viejo.bak", "c/viejo.bak/hondo", "c/viejo.bak/hondo/w.doc",
                                      "c/viejo.bak/z.txt", "c/x.bak", "c/Y.BAK", "e", "e/k.bak", ""}))
        << r.toStdString();
}

TEST_F(SistemaTest, EjecutarProgramaEsperarRunsAndWaits)
{
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("/bin/true"), kModoVentanaNormal, QString()), 0);
    // The result tells whether the program started, not how it ended: /bin/false exits with 1 and
    // still gives 0.
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("/bin/false"), kModoVentanaOculta, QString()), 0);
    EXPECT_EQ(EjecutarProgramaMSDOS(QStringLiteral("true"), kModoVentanaOculta), 0); // found on the PATH
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("programa-que-no-existe-fw"), 1, QString()), -1);
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("/no/existe/programa"), 1, QString()), -1);
    // A folder exists but can't be run.
    EXPECT_EQ(EjecutarProgramaEsperar(dir_.path(), 1, QString()), -1);
    EXPECT_EQ(EjecutarProgramaMSDOS(QString(), 1), -1);
    Escribir(QStringLiteral("datos.txt"), "no es un programa");
    EXPECT_EQ(EjecutarProgramaEsperar(Ruta(QStringLiteral("datos.txt")), 1, QString()), -1);
    EXPECT_TRUE(TMessageService::Instance().Shown.isEmpty()); // it reports by its result only

    // The wait ends with the program: its output is there when it returns.
    const QString eco = ScriptEco();
    // The program's path goes between quotes, so a blank in it would not split it.
    EXPECT_EQ(EjecutarProgramaEsperar('"' + eco + "\" " + Ruta(QStringLiteral("salida")) + " uno", 0, QString()), 0);
    EXPECT_EQ(Leer(QStringLiteral("salida")), QByteArray("[uno]\n"));
}

TEST_F(SistemaTest, ArgumentsReachTheProgramIntactAndNoShellReadsThem)
{
    // The blank in the folder name makes the quotes around the program necessary.
    const QString eco = ScriptEco(QStringLiteral("con blanco/eco.sh"));
    // Inside quotes, three quotes in a row stand for one literal quote; after "dentro" a fourth
    // closes the argument. The single quote does not group anything, so "it's" arrives as it
    // stands.
    const QString linea = '"' + eco + "\" " + Ruta(QStringLiteral("salida"))
                          + R"( "dos  blancos" "comillas """dentro"""" it's $HOME;echo `id` a|b *.txt > x)";
    EXPECT_EQ(EjecutarProgramaMSDOS(linea, kModoVentanaOculta), 0);
    // Variables, backquotes, the pipe, the asterisk and the redirection arrive as plain text; ">
    // x" simply becomes two arguments.
    EXPECT_EQ(
        Leer(QStringLiteral("salida")),
        QByteArray("[dos  blancos]\n[comillas \"dentro\"]\n[it's]\n[$HOME;echo]\n[`id`]\n[a|b]\n[*.txt]\n[>]\n[x]\n"));
    EXPECT_FALSE(Existe(QStringLiteral("x")));
}

TEST_F(SistemaTest, EjecutarProgramaStartsWithoutWaiting)
{
    const QString eco = ScriptEco();
    // There is no result to check here, so the only sign of the start is the file the script
    // leaves. The loop below gives it up to 200 waits of 50 ms, about ten seconds.
    EjecutarPrograma('"' + eco + "\" " + Ruta(QStringLiteral("salida")) + " \"a b\" c", QStringLiteral("Oculto"));
    // Detached: the file shows up some time later; wait for it (bounded).
    for (int i = 0; i < 200 && !Existe(QStringLiteral("salida")); ++i)
        Esperar(50);
    // Reading as soon as the file exists is enough, because ScriptEco renames it into place when
    // it is complete.
    EXPECT_EQ(Leer(QStringLiteral("salida")), QByteArray("[a b]\n[c]\n"));
    EXPECT_TRUE(TMessageService::Instance().Shown.isEmpty());
}

TEST_F(SistemaTest, EjecutarProgramaTellsWhyAProgramDidNotStart)
{
    Escribir(QStringLiteral("datos.txt"), "no es un programa");
    const QString datos = Ruta(QStringLiteral("datos.txt"));
    struct Caso {
        QString Programa, Mensaje;
    };
    // There are three different messages: the file is missing, its folder is missing, or it exists
    // and can't be run. Each quotes the command line as it was given, arguments included, so an
    // empty one leaves two blanks in the text.
    const Caso casos[] = {
        {"programa-que-no-existe-fw /x", "El archivo programa-que-no-existe-fw /x no ha sido encontrado."},
        {Ruta("falta"), "El archivo " + Ruta("falta") + " no ha sido encontrado."},
        {Ruta("no/hay/prog") + " -v",
         "El camino(path) del archivo " + Ruta("no/hay/prog") + " -v no ha sido encontrado."},
        {datos, "El archivo " + datos + " no es válido o no es una aplicación Win32."},
        {dir_.path(), "El archivo " + dir_.path() + " no es válido o no es una aplicación Win32."},
        {"", "El archivo  no ha sido encontrado."},
    };
    // Each case runs twice, first expecting exactly one message and then none. The list is cleared
    // before each run, since messages accumulate.
    for (const Caso& c : casos) {
        TMessageService::Instance().ClearShown();
        EjecutarPrograma(c.Programa, QStringLiteral("Normal"));
        EXPECT_EQ(Mostrados(), QStringList{c.Mensaje}) << c.Programa.toStdString();
        TMessageService::Instance().ClearShown();
        EjecutarPrograma(c.Programa, QStringLiteral("Oculto,SinMensaje"));
        EXPECT_TRUE(Mostrados().isEmpty()) << c.Programa.toStdString();
    }
    // Not even the wrappers' silent mode keeps this box quiet: only "SinMensaje" does.
    TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    EjecutarPrograma(QStringLiteral("programa-que-no-existe-fw"), QStringLiteral("Oculto"));
    EXPECT_EQ(Mostrados().size(), 1);
    // A program that starts says nothing.
    TMessageService::Instance().ClearShown();
    EjecutarPrograma(QStringLiteral("/bin/true"), QStringLiteral("Minimizado"));
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(SistemaTest, WaitsKeepTheEventsRunning)
{
    QObject contexto; // no timer outlives the test
    bool atendido = false;
    // A timer of zero fires only once events are processed, so the flag proves that Esperar
    // handles them while it waits.
    QTimer::singleShot(0, &contexto, [&] { atendido = true; });
    Esperar(20);
    EXPECT_TRUE(atendido);

    atendido = false;
    QTimer::singleShot(0, &contexto, [&] { atendido = true; });
    // The program lasts 0.3 seconds, which leaves the wait time to attend to the timer.
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("/bin/sleep 0.3"), kModoVentanaOculta, QString()), 0);
    EXPECT_TRUE(atendido);

    // A program that is terminating does not wait for anyone: both return
    // at once, before any event is processed.
    TMessageService::Instance().TerminacionSolicitada = true;
    atendido = false;
    QTimer::singleShot(0, &contexto, [&] { atendido = true; });
    // The result is 0 even though the wait is skipped.
    EXPECT_EQ(EjecutarProgramaEsperar(QStringLiteral("/bin/sleep 0.5"), kModoVentanaOculta, QString()), 0);
    // If the request to terminate were ignored, this call would hold the test for ten seconds and
    // set the flag.
    Esperar(10000);
    EXPECT_FALSE(atendido);
    TMessageService::Instance().TerminacionSolicitada = false;
    // The timer from before is still pending; with the request withdrawn, the first wait that
    // processes events fires it.
    Esperar(1);
    EXPECT_TRUE(atendido);
}

TEST_F(SistemaTest, EsEjecutable)
{
    // Taken from the running program, so the test holds whatever the binary is called.
    const QString nombre = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(EsEjecutable(nombre));
    EXPECT_TRUE(EsEjecutable(nombre.toLower()));
    EXPECT_TRUE(EsEjecutable(QStringLiteral("helpers")));
    EXPECT_TRUE(EsEjecutable(QStringLiteral("HELPERS")));
    EXPECT_FALSE(EsEjecutable(QStringLiteral("otro_programa")));
    EXPECT_FALSE(EsEjecutable(QString()));
}

TEST_F(SistemaTest, NuevoGUID)
{
    QString a, b;
    NuevoGUID(a);
    NuevoGUID(b);
    EXPECT_EQ(a.size(), 36);
    // Positions counted from 1, as the groups of 8, 4, 4 and 4 digits place them; hence the -1.
    // The 32 digits and four hyphens make the 36 characters, without braces.
    for (int posicion : {9, 14, 19, 24})
        EXPECT_EQ(a.at(posicion - 1), u'-') << posicion;
    static const QRegularExpression forma(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(forma.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

TEST_F(SistemaTest, OperatingSystemVersion)
{
    TInfoVersionSO info;
    // A value other than zero, so that the check below can tell that the call cleared it.
    info.MascaraSuite = 7;
    ASSERT_TRUE(ObtenerVersionSO(info));
    EXPECT_EQ(info.Tamano, kTamanoInfoVersionSO);
    EXPECT_GT(info.VersionMayor, 0);
    EXPECT_EQ(info.MascaraSuite, 0); // cleared
    EXPECT_EQ(info.IdPlataforma, kIdPlataformaOtra);

    QString r;
    VersionWindows(r);
    const QStringList lineas = r.split(QStringLiteral("\r\n"));
    // Exactly four lines means there is no CR LF after the last one; it would add an empty fifth.
    ASSERT_EQ(lineas.size(), 4) << r.toStdString();
    EXPECT_EQ(lineas[0], QStringLiteral("PlataformaBase=Linux"));
    EXPECT_TRUE(lineas[1].startsWith(QStringLiteral("Plataforma="))) << r.toStdString();
    // "Plataforma=" has 11 characters, so a longer line means that a name follows.
    EXPECT_GT(lineas[1].size(), 11);
    EXPECT_TRUE(lineas[2].startsWith(QStringLiteral("Version=")));
    EXPECT_TRUE(lineas[2].endsWith(QStringLiteral(" (Build ") + QSysInfo::kernelVersion() + u')'));
    EXPECT_EQ(lineas[3], QStringLiteral("Nivel="));
}

TEST_F(SistemaTest, HostNameAndAddress)
{
    // The error starts with a text so that success must be seen to clear it.
    QString nombre, ip, error = QStringLiteral("previo");
    const bool ok = NombreDireccionEquipo(nombre, ip, error);
    EXPECT_EQ(nombre, QSysInfo::machineHostName());
    // Whether the host name resolves depends on the machine, so both outcomes are accepted. The
    // name is filled in either way; only the address and the error differ.
    if (ok) {
        EXPECT_TRUE(error.isEmpty());
        static const QRegularExpression ipv4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
        EXPECT_TRUE(ipv4.match(ip).hasMatch()) << ip.toStdString();
    } else {
        EXPECT_EQ(error, QStringLiteral("gethostbyname failed"));
        EXPECT_EQ(ip, QStringLiteral("Unknown"));
    }
}

TEST_F(SistemaTest, ScreenResolution)
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // An ASSERT, because the pointer is used in the lines that follow.
    ASSERT_NE(pantalla, nullptr);
    // The resolution meant here is dots per inch, not the width of the screen in pixels.
    EXPECT_EQ(ResolucionHorizontalPantalla(), qRound(pantalla->logicalDotsPerInchX()));
    EXPECT_EQ(ResolucionVerticalPantalla(), qRound(pantalla->logicalDotsPerInchY()));
    EXPECT_GT(ResolucionHorizontalPantalla(), 0);
}

} // namespace
