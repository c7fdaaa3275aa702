// The start settings: command line, the INI file's keys and defaults, the
// user's look, the engine choice and where the server password comes from.
#include "tests/common/ArranqueFixture.h"

#include "platform/format/ArchivoINI.h"

#include <QFileDevice>
#include <QStandardPaths>

namespace {

// Stands in for one start of the program. It loads the global settings from the given arguments
// and whatever INI file is in the working folder, and the test then reads them through
// ConfiguracionAplicacion(). Calling it again imitates a later start on the same folder, so the
// files left by the first call are input to the second. A file must therefore be written before
// the call that should see it.
void Inicializar(const QStringList& Argumentos = {})
{
    InicializarConfiguracionAplicacion(QStringLiteral("AnularModalidadCoat=NO"), Argumentos);
}

// An environment variable set for one test and put back after it.
class EntornoCfgAplTest {
public:
    // The initialiser list saves the old state and the body overwrites it. Reading the old value
    // after qputenv would save the test's own value instead.
    EntornoCfgAplTest(const char* Nombre, const QByteArray& Valor)
        : nombre_(Nombre), habia_(qEnvironmentVariableIsSet(Nombre)), antes_(qgetenv(Nombre))
    {
        qputenv(Nombre, Valor);
    }
    ~EntornoCfgAplTest()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // the flag decides whether to restore the value or remove the variable.
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals passed in
    // this file do.
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

using ConfiguracionAplicacionTest = ArranqueTest;

// Runs a table of argument lists through one start each and compares the plain results. Switch
// letters match in either case, an argument such as "X" without "=" is passed over, and the
// password arrives scrambled but is expected in clear.
TEST_F(ConfiguracionAplicacionTest, CommandLineSwitchesAndPositionalForm)
{
    const QString clave = EncriptarTextoZRB(QStringLiteral("Clave1"));
    struct Caso {
        QStringList argumentos;
        QString usuario, claveClara, ini, idioma;
    };
    // The cases share one folder and one global configuration, so each start must also clear what
    // the one before it set: "U=" expects an empty user straight after "luis".
    const QList<Caso> casos = {
        {{}, "", "", "", ""},
        {{"U=ana", "T=eu", "I=OTRO.INI"}, "ana", "", "OTRO.INI", "eu"},
        {{"u=ana", "p=" + clave, "t=es"}, "ana", "Clave1", "", "es"},
        {{"U=ana", "X", "U=luis"}, "luis", "", "", ""}, // the later one wins
        {{"U="}, "", "", "", ""},
        {{"U= ana "}, " ana ", "", "", ""}, // the value as written
        {{"primero", "ana", clave}, "ana", "Clave1", "", ""}, // positional: second, third
        {{"primero", "ana", "T=es"}, "", "", "", "es"}, // one switch ends the positional form
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        Inicializar(c.argumentos);
        const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
        EXPECT_EQ(cfg.UsuarioInicio, c.usuario);
        EXPECT_EQ(cfg.ClaveInicio, c.claveClara);
        EXPECT_EQ(cfg.ArchivoINIInicio, c.ini);
        EXPECT_EQ(cfg.CodigoIdioma, c.idioma);
        // ArchivoINIInicio holds the bare value from the command line, while ArchivoINI is the
        // full path in the working folder, with RAVAVU.INI standing in when no name was given.
        EXPECT_EQ(cfg.ArchivoINI, Ruta(c.ini.isEmpty() ? QStringLiteral("RAVAVU.INI") : c.ini));
        EXPECT_TRUE(cfg.MotivoConfiguracionNoValida.isEmpty()) << cfg.MotivoConfiguracionNoValida.toStdString();
    }
    // The working folder is expected with a closing slash, which QTemporaryDir::path() does not
    // add.
    EXPECT_EQ(ConfiguracionAplicacion().DirectorioTrabajo, trabajo.path() + u'/');
}

// A value with a folder in it is the INI file's whole path: its keys are
// read there and the first run writes its keys there, nowhere else.
TEST_F(ConfiguracionAplicacionTest, AnIniValueWithAFolderIsTheFilesWholePath)
{
    // A second folder outside the working one, so that an absolute path can't pass by being joined
    // to the working folder.
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    // Opening a file for writing creates the file but not its folder, so "conf" has to exist
    // before the second case.
    ASSERT_TRUE(QDir(trabajo.path()).mkpath(QStringLiteral("conf")));
    // Each value is paired with the file it must lead to. A backslash counts as a folder
    // separator, a relative path starts at the working folder, and "conf/.." cancels out, leaving
    // NORTE.INI directly in it.
    const struct {
        QString Valor;
        QString Archivo;
    } casos[] = {
        {otra.filePath(QStringLiteral("PLANTA.INI")), otra.filePath(QStringLiteral("PLANTA.INI"))},
        {QStringLiteral("conf\\SEDE.INI"), Ruta(QStringLiteral("conf/SEDE.INI"))},
        {QStringLiteral("./conf/../NORTE.INI"), Ruta(QStringLiteral("NORTE.INI"))},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Valor.toStdString());
        QFile f(c.Archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts without any interface key, so finding ModalidadInterfazOperativa in it
        // afterwards shows that the start wrote to this very file.
        f.write("[Configuración]\r\nNivelCapturaIncidencias=Maximo\r\n");
        // Closing flushes the bytes before the start reads them, and lets the same QFile be opened
        // again below for reading.
        f.close();
        Inicializar({QStringLiteral("I=") + c.Valor});
        const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
        EXPECT_TRUE(cfg.MotivoConfiguracionNoValida.isEmpty()) << cfg.MotivoConfiguracionNoValida.toStdString();
        EXPECT_EQ(cfg.ArchivoINI, c.Archivo);
        // The value is kept as it was typed, backslash and dots included; only ArchivoINI is
        // resolved.
        EXPECT_EQ(cfg.ArchivoINIInicio, c.Valor);
        EXPECT_EQ(cfg.NivelCapturaIncidencias, QStringLiteral("Maximo"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("ModalidadInterfazOperativa=Lateral")));
    }
    // Checked after all three starts, since any one of them falling back to the default name would
    // have left this file behind.
    EXPECT_FALSE(QFile::exists(Ruta("RAVAVU.INI")));

    // A value that names no file ends the start with the reason.
    for (const QString& nombre : {QStringLiteral(".."), QStringLiteral("conf/")}) {
        SCOPED_TRACE(nombre.toStdString());
        Inicializar({QStringLiteral("I=") + nombre});
        // The last valid case left a path in the configuration, so an empty one here shows that a
        // refused value also clears the earlier result.
        EXPECT_TRUE(ConfiguracionAplicacion().ArchivoINI.isEmpty());
        EXPECT_TRUE(ConfiguracionAplicacion().MotivoConfiguracionNoValida.endsWith(nombre));
    }
}

// Each character is combined by XOR with its key letter and written as a fixed-width number, which
// lets the inverse cut the text into groups without separators. Applying the same XOR again gives
// the character back.
TEST_F(ConfiguracionAplicacionTest, ScramblerGroupsOfThreeDigitsAndItsInverse)
{
    // Character i goes with key letter i mod 6: "a" (97) with "o" (111).
    EXPECT_EQ(EncriptarTextoZRB(QStringLiteral("a")), QStringLiteral("014"));
    // 97 ^ 111 is 14, written as three decimal digits by default and as two hexadecimal digits
    // with "HEX".
    EXPECT_EQ(EncriptarTextoZRB(QStringLiteral("a"), QStringLiteral("HEX")), QStringLiteral("0E"));
    EXPECT_EQ(EncriptarTextoZRB(QStringLiteral("aaaaaa")).right(3), QStringLiteral("007")); // 97 ^ 'f'
    // Fifteen characters go through the six key letters more than twice, and the accented ones
    // have codes above 127, so both the wrap of the key and the upper half of the three-digit
    // range are covered.
    const QString texto = QStringLiteral("Señor Ñúñez 1'2");
    EXPECT_EQ(DesencriptarTextoZRB(EncriptarTextoZRB(texto)), texto);
    EXPECT_EQ(DesencriptarTextoZRB(QString()), QString());
    // Seven digits make two whole groups and one spare digit, which is dropped. The first group
    // gives 14 ^ 111 = 97, "a"; the second has the same digits but meets the next key letter, so
    // it gives another character.
    EXPECT_EQ(DesencriptarTextoZRB(QStringLiteral("0140141")), QStringLiteral("a|"));
    EXPECT_EQ(DesencriptarTextoZRB(QStringLiteral("x9z")), QString(QChar(u'o'))); // not a number: 0
}

// Fixes the value of each listed setting when there is no file to read, then the exact file that
// the start creates, and last what a second start makes of that file.
TEST_F(ConfiguracionAplicacionTest, WithoutIniFileEveryDefaultAndTheFirstRunKeys)
{
    Inicializar();
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    EXPECT_EQ(c.CodigoUsuarioSQL, QStringLiteral("sa"));
    EXPECT_EQ(c.ProviderMSSQL, QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(c.NombreIntercalacionMSSQL, QStringLiteral("SQL_Latin1_General_Cp1_CI_AI"));
    EXPECT_EQ(c.NivelAislamientoTransaccionesMSSQL, QStringLiteral("READ UNCOMMITTED"));
    EXPECT_EQ(c.FormatoFechaSQL, QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(c.FechaCeroSQL, QStringLiteral("12/30/1899 00:00:00"));
    EXPECT_EQ(c.NivelCapturaIncidencias, QStringLiteral("Minimo"));
    EXPECT_EQ(c.EnviarIncidenciasAZRB, QStringLiteral("NO"));
    EXPECT_EQ(c.NivelAccesoIA, QStringLiteral("Ninguno"));
    EXPECT_EQ(c.RetardoGrabacionPDF, 5000);
    EXPECT_TRUE(c.VisualizacionPreviaActivada);
    EXPECT_FALSE(c.AutenticacionWindows);
    EXPECT_EQ(c.MotorBaseDatos, QStringLiteral("SQLite"));
    EXPECT_EQ(c.DirectorioDatos, QStringLiteral("datos"));
    EXPECT_TRUE(c.ModalidadCoat);
    // Only the beginning is compared, because the rest of the folder's name is not fixed by this
    // test.
    EXPECT_TRUE(c.DirectorioTemporalWindows.startsWith(QDir::tempPath() + QStringLiteral("/fornwix-")));
    EXPECT_EQ(c.ListaModalidadesInterfaz, QStringLiteral("Auto,Tabulada,Lateral,Clasica"));
    // The five diagnostics are joined into one text with CR LF between them and none after the
    // last.
    EXPECT_EQ(
        c.DiagnosticosUsuario,
        QStringLiteral("DiagnosticoConfiguracionRegistro=SI\r\nDiagnosticoComprobacionDLLs=SI\r\n"
                       "DiagnosticoRealizacionBackupBD=SI\r\nDiagnosticoAgenteMSSQL=SI\r\nDiagnosticoPswMSSQL=SI"));
    // First run: the file keeps the side menu for the next start, this run
    // shows the tabs.
    EXPECT_EQ(c.ModalidadInterfazOperativa, QStringLiteral("Tabulada"));
    EXPECT_EQ(c.AspectoAplicacion, QStringLiteral("Donostia"));
    // The whole file is compared, so the order of the keys, the CR LF line ends and the UTF-8
    // encoding of the section name are all part of what must not change.
    EXPECT_EQ(QString::fromUtf8(Leer("RAVAVU.INI")),
              QStringLiteral("[Configuración]\r\nAnularModalidadCoat=NO\r\nAspectoAplicacion=Donostia\r\n"
                             "MagnificacionAplicacion=Auto\r\nDimensionesVentanaPrincipal=FullScreen\r\n"
                             "ModalidadInterfazOperativa=Lateral\r\n"));
    // The second start finds the file written by the first and takes Lateral from it, where the
    // first run showed Tabulada.
    Inicializar();
    EXPECT_EQ(ConfiguracionAplicacion().ModalidadInterfazOperativa, QStringLiteral("Lateral"));
    EXPECT_TRUE(MensajesMostrados().isEmpty());
}

// Covers how a value is chosen when the file has the key: the user's own section comes before the
// common one, an empty user value gives way to the common value, and an empty or unusable common
// value gives way to the default for most of the keys checked here.
TEST_F(ConfiguracionAplicacionTest, KeysOfTheFileEmptyValuesAndTheUsersOwnSection)
{
    const QString usuario = GetUsuarioWindows();
    // The name becomes part of a section heading below; without it the personal keys would land
    // under a heading that belongs to nobody.
    ASSERT_FALSE(usuario.isEmpty());
    // Windows-1252 bytes, as older installations wrote the file; section
    // names match whatever their case.
    const QString texto =
        QStringLiteral(
            "[MICROSOFT SQL SERVER]\r\nCodigoUsuarioSQL=\r\nNivelAislamientoTransaccionesMSSQL=\r\n"
            "AliasBaseDatosGeneral=GENERAL\r\n"
            "[CONFIGURACIÓN]\r\nFormatoFechaSQL=dd/mm/yyyy\r\nRetardoGrabacionPDF=abc\r\nRegistroAccesoHorizonte=3\r\n"
            "ModoAdministradorActivado=si\r\nRegistroAccesosActivado=SI\r\nVisualizacionPreviaActivada=NO\r\n"
            "NivelCapturaIncidencias=\r\nMagnificacionAplicacion=150%\r\nDimensionesVentanaPrincipal=HD 1280x720\r\n"
            "AnularModalidadCoat=NO\r\nPolicyRules=IgnoreTEdgeBrowser\r\n"
            "[Configuración %1]\r\nAspectoAplicacion=evo+\r\nNotificaciones_v26_VuRA=Otra,Tema\r\n"
            "MagnificacionAplicacion=\r\nDimensionesVentanaPrincipal=XGA 1024x768\r\nDiagnosticoPswMSSQL=NO\r\n")
            .arg(usuario);
    // arg() above replaces only %1. The percent sign of "150%" is followed by a line end, so it is
    // no place marker and stays in the text.
    QByteArray bytes;
    ASSERT_TRUE(fw::CodificarWindows1252(texto, bytes));
    Escribir("RAVAVU.INI", bytes);

    Inicializar();
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    EXPECT_EQ(c.CodigoUsuarioSQL, QStringLiteral("sa")); // empty → default
    EXPECT_EQ(c.NivelAislamientoTransaccionesMSSQL, QStringLiteral("READ UNCOMMITTED"));
    EXPECT_EQ(c.AliasBaseDatosGeneral, QStringLiteral("GENERAL"));
    // The file doesn't give this value. It follows FormatoFechaSQL: with dd/mm/yyyy the day comes
    // first, where the default format gives 12/30/1899.
    EXPECT_EQ(c.FechaCeroSQL, QStringLiteral("30/12/1899 00:00:00"));
    // "abc" is not a number, so the default applies rather than 0.
    EXPECT_EQ(c.RetardoGrabacionPDF, 5000);
    EXPECT_EQ(c.RegistroAccesoHorizonte, 3);
    EXPECT_FALSE(c.ModoAdministradorActivado); // only the exact "SI"
    EXPECT_TRUE(c.RegistroAccesosActivado);
    EXPECT_FALSE(c.VisualizacionPreviaActivada);
    EXPECT_EQ(c.NivelCapturaIncidencias, QString()); // no empty → default for this key
    EXPECT_EQ(c.PolicyRules, QStringLiteral("IgnoreTEdgeBrowser"));
    EXPECT_EQ(c.AspectoAplicacion, TemaPorDefecto); // "evo+", and the user was told of the theme
    EXPECT_EQ(c.MagnificacionAplicacion, QStringLiteral("150%")); // empty in the user's section
    // Both sections have this key and the user's wins over the common "HD 1280x720".
    EXPECT_EQ(c.DimensionesVentanaPrincipal, QStringLiteral("XGA 1024x768"));
    // Neither section has the key, so the default applies. Lateral comes only from a file that
    // holds it.
    EXPECT_EQ(c.ModalidadInterfazOperativa, QStringLiteral("Tabulada"));
    EXPECT_TRUE(c.DiagnosticosUsuario.endsWith(QStringLiteral("DiagnosticoPswMSSQL=NO")));
    EXPECT_EQ(Leer("RAVAVU.INI"), bytes); // no first-run write: the file stays as it was
}

TEST_F(ConfiguracionAplicacionTest, AnUnreadableFileKeepsTheInitialValuesWarnsAndBarsTheStart)
{
    // A folder of that name makes the path exist and yet fail to open as a file. Removing read
    // permission instead would have no effect when the tests run as root.
    ASSERT_TRUE(QDir().mkdir(Ruta("RAVAVU.INI"))); // there, but no file to read
    Inicializar();
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    EXPECT_EQ(MensajesMostrados(),
              QStringList{QStringLiteral("A:No ha sido posible leer los parámetros del archivo ") + Ruta("RAVAVU.INI")
                          + QStringLiteral(". Se utilizarán los parámetros por defecto.")});
    // This value is set before the file is read, so it survives the failure. The SQL user and the
    // preview flag get their usual "sa" and true only once reading succeeds, so here they stay
    // empty and false.
    EXPECT_EQ(c.NivelAislamientoTransaccionesMSSQL, QStringLiteral("READ UNCOMMITTED"));
    EXPECT_EQ(c.CodigoUsuarioSQL, QString()); // not read: no default applied
    EXPECT_FALSE(c.VisualizacionPreviaActivada);
    EXPECT_FALSE(c.MotivoConfiguracionNoValida.isEmpty());
}

// With AnularModalidadCoat=SI a theme such as Donostia is replaced by Windows, while Basic is left
// as chosen. The file here uses bare LF line ends, which must be read as well as CR LF.
TEST_F(ConfiguracionAplicacionTest, OverridingTheCustomModeKeepsOnlyTheBasicTheme)
{
    for (const auto& [aspecto, esperado] : {std::pair{"Donostia", "Windows"}, std::pair{"Basic", "Basic"}}) {
        Escribir("RAVAVU.INI", QStringLiteral("[Configuración]\nAspectoAplicacion=%1\nAnularModalidadCoat=SI\n"
                                              "[Configuración %2]\nNotificaciones_v26_VuRA=Tema\n")
                                   .arg(QString::fromLatin1(aspecto), GetUsuarioWindows())
                                   .toUtf8());
        Inicializar();
        EXPECT_EQ(ConfiguracionAplicacion().AspectoAplicacion, QString::fromLatin1(esperado));
        // Inicializar passes AnularModalidadCoat=NO as its first text, so a false value here shows
        // that the key in the file overrules it.
        EXPECT_FALSE(ConfiguracionAplicacion().ModalidadCoat);
    }
}

TEST_F(ConfiguracionAplicacionTest, EngineChoiceFromTheIniFile)
{
    // Set for every case, so that the expected password can only have come from the environment:
    // the third case also puts one in the INI file, and the SQLite cases must ignore both.
    EntornoCfgAplTest clave("FORNWIX_PG_PASSWORD", "delEntorno");
    struct Caso {
        QByteArray seccion;
        fw::db::TDbEngine motor;
        QString datos, host, base, usuario;
        int puerto;
        bool valida;
    };
    // Each text goes under [Microsoft SQL Server]. The engine name matches in either case, missing
    // PostgreSQL keys take localhost, 5432 and fornwix, and an unknown engine or a port that isn't
    // a number makes the configuration invalid.
    const QList<Caso> casos = {
        {"", fw::db::TDbEngine::SQLite, Ruta("datos"), "", "", "", 0, true},
        {"MotorBaseDatos=SQLite\r\nDirectorioDatos=/srv/fornwix/datos\r\n", fw::db::TDbEngine::SQLite,
         "/srv/fornwix/datos", "", "", "", 0, true},
        {"MotorBaseDatos=PostgreSQL\r\nClaveUsuarioSQL=101102103\r\n", fw::db::TDbEngine::PostgreSQL, "", "localhost",
         "fornwix", "", 5432, true},
        {"MotorBaseDatos=postgresql\r\nServidorPostgreSQL=/run/pg\r\nPuertoPostgreSQL=5433\r\n"
         "BaseDatosPostgreSQL=erp\r\nUsuarioPostgreSQL=ana\r\n",
         fw::db::TDbEngine::PostgreSQL, "", "/run/pg", "erp", "ana", 5433, true},
        {"MotorBaseDatos=Oracle\r\n", fw::db::TDbEngine::SQLite, "", "", "", "", 0, false},
        {"MotorBaseDatos=PostgreSQL\r\nPuertoPostgreSQL=cinco\r\n", fw::db::TDbEngine::SQLite, "", "", "", "", 0,
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.seccion.toStdString());
        Escribir("RAVAVU.INI",
                 "[Microsoft SQL Server]\r\n" + caso.seccion + "[Configuración]\r\nAnularModalidadCoat=NO\r\n");
        Inicializar();
        const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
        EXPECT_EQ(c.MotivoConfiguracionNoValida.isEmpty(), caso.valida) << c.MotivoConfiguracionNoValida.toStdString();
        // For a refused configuration only the reason is checked; the other columns of those rows
        // are fillers.
        if (!caso.valida)
            continue;
        const TConfiguracionConexion r = ConfiguracionConexionAplicacion();
        EXPECT_EQ(r.Servidor.Engine, caso.motor);
        EXPECT_EQ(r.AliasBaseDatosGeneral, QStringLiteral("GENERAL"));
        EXPECT_EQ(r.AliasBaseDatosModelo, QStringLiteral("EMPRESA"));
        if (caso.motor == fw::db::TDbEngine::SQLite) {
            // The default "datos" is expected inside the working folder, while an absolute folder
            // is taken as it stands.
            EXPECT_EQ(r.Servidor.DataFolder, caso.datos);
            EXPECT_TRUE(r.Servidor.Password.isEmpty());
        } else {
            // The host may also be a folder such as /run/pg, which PostgreSQL clients take as the
            // place of a Unix socket.
            EXPECT_EQ(r.Servidor.Host, caso.host);
            EXPECT_EQ(r.Servidor.Port, caso.puerto);
            EXPECT_EQ(r.Servidor.ServerDatabase, caso.base);
            EXPECT_EQ(r.Servidor.UserName, caso.usuario);
            EXPECT_EQ(r.Servidor.Password, QStringLiteral("delEntorno")); // never the INI's
        }
    }
}

TEST_F(ConfiguracionAplicacionTest, ServerPasswordFromAPrivateKeyFileOnly)
{
    // An empty variable counts as no password, so the key file is consulted. Setting it also hides
    // any value from the machine that runs the tests.
    EntornoCfgAplTest sinClave("FORNWIX_PG_PASSWORD", QByteArray());
    // Moves the user's configuration folder under the test's own one, so the real key file of
    // whoever runs the tests is neither read nor touched.
    EntornoCfgAplTest configuracion("XDG_CONFIG_HOME", Ruta("cfg").toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(Ruta("cfg/fornwix")));
    EXPECT_EQ(ClaveServidorAplicacion(), QString());
    Escribir("cfg/fornwix/postgresql.clave", "s3creta\n");
    QFile archivo(Ruta("cfg/fornwix/postgresql.clave"));
    // The mode of a new file depends on the process's umask, so it is set explicitly before the
    // file is expected to be accepted. The line end after the password is not part of the result.
    ASSERT_TRUE(archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ClaveServidorAplicacion(), QStringLiteral("s3creta"));
    ASSERT_TRUE(archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    EXPECT_EQ(ClaveServidorAplicacion(), QString()); // readable by others: not used
    // The reading role's own, beside it on the same terms, never the account's.
    EntornoCfgAplTest sinLectura("FORNWIX_PG_PASSWORD_LECTURA", QByteArray());
    EXPECT_EQ(ClaveLecturaServidorAplicacion(), QString());
    Escribir("cfg/fornwix/postgresql_lectura.clave", "l3ctora\n");
    QFile lectura(Ruta("cfg/fornwix/postgresql_lectura.clave"));
    ASSERT_TRUE(lectura.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ClaveLecturaServidorAplicacion(), QStringLiteral("l3ctora"));
    {
        // The variable wins over the key file while this object lives. The inner block ends its
        // life before the last check, which needs the variable empty again to reach the file.
        EntornoCfgAplTest delEntorno("FORNWIX_PG_PASSWORD_LECTURA", "deEntorno");
        EXPECT_EQ(ClaveLecturaServidorAplicacion(), QStringLiteral("deEntorno"));
    }
    // Read access for the group alone is enough to have the file refused, as it was for others
    // above.
    ASSERT_TRUE(lectura.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(ClaveLecturaServidorAplicacion(), QString());
}

TEST_F(ConfiguracionAplicacionTest, ParametersForAStartedProgramCarryNoPassword)
{
    // A password is given on purpose, to show that it is left out of the text built for another
    // program.
    Inicializar({QStringLiteral("I=OTRO.INI"), QStringLiteral("T=eu"), QStringLiteral("P=") + EncriptarTextoZRB("x")});
    // The user is the one passed in the call, not one from the command line. The text opens with a
    // space, and empty values still keep their switch letters, as the second start shows.
    EXPECT_EQ(ParametrosEntradaAplicacion(QStringLiteral("ANA")), QStringLiteral(" U=ANA I=OTRO.INI T=eu"));
    Inicializar();
    EXPECT_EQ(ParametrosEntradaAplicacion(QString()), QStringLiteral(" U= I= T="));
}

// The steps are eighths of the first argument, and the label cuts the half percent: 96 * 1.125 =
// 108 is shown as 112%, and 96 * 1.375 = 132 as 137%. With 192 the same step gives 216.
TEST_F(ConfiguracionAplicacionTest, MagnificationListCarriesTheDpiOfEachStep)
{
    EXPECT_EQ(ListaMagnificacionesParaDPI(96, 96),
              QStringLiteral("Auto,100% (96dpi),112% (108dpi),125% (120dpi),137% (132dpi),150% (144dpi),"
                             "162% (156dpi),175% (168dpi),187% (180dpi),200% (192dpi)"));
    EXPECT_TRUE(ListaMagnificacionesParaDPI(192, 96).startsWith(QStringLiteral("Auto,100% (192dpi),112% (216dpi),")));
}

} // namespace
