// Moving a form's queries and tables to another company, the users and
// runs connected to the server on either engine, and the start of the
// dashboard program with a parameter file that holds no password.
#include "tests/data/ContextoDatosPrueba.h"

#include "data/ConfiguracionPrograma.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Sistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// Each test here sets values that outlive it: the current user code and the dashboard program sit
// behind static methods of TModuloDatos, and the directories in the shared program configuration.
// TearDown puts them back before the base class takes down its services, so that the next test
// starts without a user, a program or directories left by this one.
class ModuloDatosProgramasServidor : public ModuloDatosPrueba {
protected:
    void TearDown() override
    {
        TModuloDatos::SetCodigoUsuarioActual(QString());
        TModuloDatos::SetProgramaDashboardKV(QString());
        ConfiguracionPrograma().Restablecer();
        ModuloDatosPrueba::TearDown();
    }
};

TEST_F(ModuloDatosProgramasServidor, CambiarBaseDatosFormLlevaConsultasYTablasALaOtraEmpresa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The databases of companies 2 and 1 by the program's naming.
    auto otra = servidor.OpenDatabase(QStringLiteral("EMPRESA2"));
    // Company 2 alone gets the row 7, 'Bomba', so reading that name later shows that the query
    // really ran on EMPRESA2.
    ASSERT_TRUE(otra->Exec("CREATE TABLE ARTICULO (Codigo " + Tipo(fw::db::TColumnKind::Integer) + ", Nombre "
                           + Tipo(fw::db::TColumnKind::Text, 40) + ")")
                    .Ok());
    ASSERT_TRUE(otra->Exec("INSERT INTO ARTICULO (Codigo, Nombre) VALUES (7, 'Bomba')").Ok());

    // The data layer's own moves of "DatabaseAlt" and opening of a "?" table.
    TServiciosPrueba cambio(nullptr);
    cambio.CrearDeVerdad = false; // a missing table stays missing
    cambio.RespuestaCreacion = false;
    Abrir(cambio.Database(), QStringLiteral("EMPRESA01"));
    Abrir(cambio.DatabaseGeneral(), QStringLiteral("GENERAL"));
    InstalarContextoDatos(&cambio);
    // Used as a scope guard: nothing is freed, the deleter just installs the fixture's own
    // services again. It also runs when an ASSERT leaves the test early, and since it is declared
    // after cambio it runs before cambio is destroyed, so the context does not go on pointing to a
    // dead object.
    const std::unique_ptr<void, std::function<void(void*)>> devolver(
        &cambio, [this](void*) { InstalarContextoDatos(servicios.get()); });

    // The form owns the query and the tables as their parent. Declared after cambio, it is
    // destroyed first, while the databases they use still exist.
    QObject form;
    auto* query = new TZRBQuery(&form);
    query->setObjectName("QArticulos");
    auto* tabla = new TZRBTable(&form);
    tabla->setObjectName("TArticulo");
    tabla->SetTableName("ARTICULO");
    auto* sinNombre = new TZRBTable(&form); // no table name: left alone
    sinNombre->setObjectName("TVacia");

    Mensajes().ClearShown();
    EXPECT_TRUE(modulo->CambiarBaseDatosForm(&form, 2));
    EXPECT_EQ(cambio.DatabaseAlt()->DatabaseName(), "EMPRESA2");
    // The query keeps the "?" before the database name and stays closed until the test gives it a
    // text and opens it, whereas the named table has already been opened by the call.
    EXPECT_EQ(query->DatabaseName(), "?EMPRESA2");
    EXPECT_FALSE(query->Active());
    query->SetSQLText("SELECT Nombre FROM ARTICULO");
    query->Open();
    EXPECT_EQ(query->FieldByName("Nombre")->AsString(), "Bomba");
    // Opened on "DatabaseAlt", the table takes its database's name.
    EXPECT_EQ(tabla->DatabaseName(), "EMPRESA2");
    EXPECT_EQ(tabla->Connection(), cambio.DatabaseAlt());
    ASSERT_TRUE(tabla->Active());
    EXPECT_EQ(tabla->FieldByName("Codigo")->AsInteger(), 7);
    EXPECT_TRUE(sinNombre->DatabaseName().isEmpty());
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // Company 0 is the current company (1); a table missing there fails
    // with the error box.
    auto propia = servidor.OpenDatabase(QStringLiteral("EMPRESA1"));
    // With ARTICULO present in EMPRESA1, TArticulo has a table to open there, and TFalta is the
    // one that can't be opened.
    ASSERT_TRUE(propia->Exec("CREATE TABLE ARTICULO (Codigo " + Tipo(fw::db::TColumnKind::Integer) + ")").Ok());
    auto* falta = new TZRBTable(&form);
    falta->setObjectName("TFalta");
    falta->SetTableName("NOEXISTE");
    query->Close();
    EXPECT_FALSE(modulo->CambiarBaseDatosForm(&form, 0));
    // "DatabaseAlt" has moved to company 1 even though the call returned false: a failure to open
    // a table does not take the move back.
    EXPECT_EQ(cambio.DatabaseAlt()->DatabaseName(), "EMPRESA1");
    ASSERT_FALSE(Mensajes().Shown.isEmpty());
    EXPECT_EQ(Mensajes().Shown.last().Tipo, "E");
    // The message names the component, TFalta, and not its table NOEXISTE.
    EXPECT_EQ(Mensajes().Shown.last().Texto, "¡No ha sido posible abrir la tabla TFalta");
}

TEST_F(ModuloDatosProgramasServidor, UsuariosEInstanciasConectados)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Connections opened after the log-in announce the program and user.
    TModuloDatos::SetCodigoUsuarioActual("PEPE");
    // The application name is the program, a bar and the user code; the counts and user names
    // below are read from it.
    EXPECT_EQ(TZRBDatabase::ConfiguracionServidor().ApplicationName, "FORNWIX|PEPE");
    // Closed and opened again so that this session announces the name just set, since the name is
    // given when connecting.
    servicios->Database()->Close();
    servicios->Database()->Open();

    // Another run of the program, by another user.
    fw::db::TDbServerConfig ajena = servidor.Config();
    // Only the application name differs from the test server's own configuration. The session must
    // stay open until the checks are done, as it is what the server lists for ANA.
    ajena.ApplicationName = "TalvenERP_otro|ANA";
    fw::db::TDbConnection otraSesion(ajena, QStringLiteral("EMPRESA01"));
    ASSERT_TRUE(otraSesion.Open());

    // PostgreSQL lists the sessions of both runs. ANA comes before PEPE although she connected
    // later, and "talvenerp" finds "TalvenERP_otro", so case is ignored and the start of the
    // program name is enough.
    if (fwtest::UsingPostgres()) {
        EXPECT_EQ(modulo->GetNombreUsuariosRed(), "ANA\r\nPEPE");
        EXPECT_EQ(modulo->GetNumeroInstanciasAplicacion("FORNWIX"), 1);
        EXPECT_EQ(modulo->GetNumeroInstanciasAplicacion("talvenerp"), 1);
    } else {
        // No server: this run is all that can be known.
        EXPECT_EQ(modulo->GetNombreUsuariosRed(), "PEPE");
        EXPECT_EQ(modulo->GetNumeroInstanciasAplicacion("FORNWIX"), 1);
        EXPECT_EQ(modulo->GetNumeroInstanciasAplicacion("talvenerp"), 0);
    }
    EXPECT_EQ(modulo->GetNumeroInstanciasAplicacion("NADA"), 0);
}

TEST_F(ModuloDatosProgramasServidor, DashboardSinClaveConArchivoPrivado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The server's password must not reach the file.
    fw::db::TDbServerConfig conClave = TZRBDatabase::ConfiguracionServidor();
    // A recognizable password is set on purpose: without one, its absence from the parameter file
    // at the end would prove nothing.
    conClave.Password = "s3cr3to-clave";
    TZRBDatabase::SetConfiguracionServidor(conClave);
    ConfiguracionPrograma().SetDirectorioTemporalBase(dir.filePath("tmp"));
    ConfiguracionPrograma().SetDirectorioTrabajo(dir.path());

    const QString salida = dir.filePath("argumentos.txt");
    // The blank in the script's name checks that the program path is started whole and not split
    // into words.
    const QString guion = dir.filePath("dash board.sh");
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes one argument per line to a ".part" file and then renames it. The wait
        // below looks only at whether the file exists, so the final name must not appear before
        // the content is complete.
        f.write(
            ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + salida + ".part'\nmv '" + salida + ".part' '" + salida + "'\n")
                .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TModuloDatos::SetProgramaDashboardKV(guion);
    TModuloDatos::SetCodigoUsuarioActual("PEPE \"el\"");

    modulo->MostrarDashboardKV("/KV=ARTICULO \"Ver todo\"", "Articulo=A1\r\nVista=Ventas");
    // The script runs as a process of its own, so its output may come after the call returns. The
    // loop gives up after 200 rounds, and the open below then reports the failure.
    for (int i = 0; i < 200 && !QFileInfo::exists(salida); ++i)
        Esperar(50);
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program was not started";
    const QStringList argumentos = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(argumentos.size(), 3);
    EXPECT_EQ(argumentos[0], "/KV=ARTICULO");
    EXPECT_EQ(argumentos[1], "Ver todo");
    ASSERT_TRUE(argumentos[2].startsWith("C="));

    const QString parametros = argumentos[2].mid(2);
    const QFileInfo info(parametros);
    EXPECT_TRUE(info.fileName().startsWith("KV_"));
    EXPECT_TRUE(info.fileName().endsWith(".TMP"));
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link, which would make two spellings of one place differ.
    EXPECT_EQ(QDir(info.path()).canonicalPath(), QDir(ConfiguracionPrograma().DirectorioTemporal()).canonicalPath());
    // Read and write bits of group and others. The execute bits are added only for the directory,
    // where they would let other users enter it.
    const QFileDevice::Permissions otros =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(info.permissions() & otros, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(info.path()).permissions() & (otros | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());

    QFile p(parametros);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(p.readAll());
    // The quotes in the user code are written as they are. The program's own lines come first and
    // the caller's text closes the file unchanged, without a final line break.
    EXPECT_TRUE(texto.startsWith("__CodigoUsuario=PEPE \"el\"\r\n__CodigoEmpresa=1\r\n")) << qPrintable(texto);
    EXPECT_TRUE(texto.contains("__BaseDatos=EMPRESA01\r\n"));
    EXPECT_TRUE(texto.endsWith("\r\nArticulo=A1\r\nVista=Ventas"));
    EXPECT_FALSE(texto.contains("s3cr3to"));
    // Not even a key with "Clave" in its name may be there, in whatever case.
    EXPECT_FALSE(texto.contains("Clave", Qt::CaseInsensitive));
}
