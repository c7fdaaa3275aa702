/*
 * Gives tests a working central data module over real databases, with table creation under the
 * test's control. The fixture opens GENERAL and EMPRESA01, builds the context, installs it
 * globally and only then creates the module; teardown goes the other way. A creation request that
 * reaches the context is logged and then either run on the company connection or given a canned
 * answer. A derived fixture calls this SetUp first and must check preparado before it touches the
 * server.
 */
#pragma once
// The data context as the tests of the central data module fill it: it owns
// the three connection components on the test server, hands down company 1,
// user "ADMIN" and server session 52, and creates the tables it is asked for
// with a fixed structure instead of the structure files, noting every
// request. The fixture installs it as the program installs its own.
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/BasesDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/fixtures/QtPrint.h"
#include "tests/fixtures/TestDb.h"

#include <QCoreApplication>
#include <QMap>
#include <QObject>
#include <gtest/gtest.h>

// Holds the arguments exactly as received, so a "?" in the database name is still there.
struct TPeticionCreacion {
    QString Tabla, Database, ArchivoCfg;
    int Empresa = 0;
};

// Being a QObject lets it own its connections as children and be found by object name under the
// application.
class TServiciosPrueba : public QObject, public TContextoDatos {
public:
    explicit TServiciosPrueba(QObject* Owner) : QObject(Owner)
    {
        setObjectName(QStringLiteral("fGENEINIC"));
        fDatabase = Nueva(QStringLiteral("Database"));
        fGeneral = Nueva(QStringLiteral("DatabaseGeneral"));
        fAlt = Nueva(QStringLiteral("DatabaseAlt"));
        SetConexiones(this, fDatabase, fGeneral, fAlt);
        SetCodigoEmpresaActual(1);
        SetCodigoUsuarioActual(QStringLiteral("ADMIN"));
        SetNumeroProcesoServidor(52);
    }
    // The new component is a child of this object, so Qt deletes it along with the services and
    // the raw pointers kept below need no delete.
    TZRBDatabase* Nueva(const QString& Nombre)
    {
        auto* db = new TZRBDatabase(this);
        db->setObjectName(Nombre);
        return db;
    }

    using TContextoDatos::CreacionTablaOK;
    bool CreacionTablaOK(const QString& NombreTabla, const QString& NombreDatabase, const QString& ArchivoCfg,
                         int CodEmpresa) override
    {
        // Noted before the switch is looked at, so requests are logged even when no table is
        // created.
        Peticiones.append({NombreTabla, NombreDatabase, ArchivoCfg, CodEmpresa});
        if (!CrearDeVerdad)
            return RespuestaCreacion;
        // The "?" marks are stripped because the rest is used as the schema in front of the table
        // name.
        QString logica = NombreDatabase;
        logica.remove(QLatin1Char('?'));
        // Every table is created through the company connection, whichever database it belongs to,
        // so that connection must already be open. GENERAL can be reached from it because SetUp
        // lists it in AttachAlways.
        fw::db::TDbConnection* c = fDatabase->Conexion();
        const auto& d = c->Dialect();
        QString columnas;
        // For a temporary table this argument carries the definition itself. The first line is a
        // heading and is skipped; in the others, split at "/", part 3 is the column name, 4 the
        // type and 5 the size. So "a/b/c/Total/ftInteger/0" adds an integer column Total.
        if (ArchivoCfg.startsWith(QLatin1String("Tabla Temporal"))) {
            // The same temporary table may be asked for again, and CREATE TABLE would fail on the
            // one left from before.
            c->Exec(QStringLiteral("DROP TABLE IF EXISTS ") + logica + QLatin1Char('.') + NombreTabla);
            for (const QString& linea : ArchivoCfg.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1)) {
                const QStringList p = linea.split(QLatin1Char('/'));
                const QString tipo = p.value(4);
                const fw::db::TColumnKind k = tipo == "ftInteger"    ? fw::db::TColumnKind::Integer
                                              : tipo == "ftFloat"    ? fw::db::TColumnKind::Decimal
                                              : tipo == "ftDateTime" ? fw::db::TColumnKind::DateTime
                                              : tipo == "ftMemo"     ? fw::db::TColumnKind::Memo
                                                                     : fw::db::TColumnKind::Text;
                // Decimals ignore the size in the line and take 28 digits with 8 places; a type
                // not listed above becomes text of the given size.
                columnas += (columnas.isEmpty() ? "" : ", ") + p.value(3) + " "
                            + d.ColumnType(k, k == fw::db::TColumnKind::Decimal ? 28 : p.value(5).toInt(),
                                           k == fw::db::TColumnKind::Decimal ? 8 : 0);
            }
        } else if (Estructuras.contains(NombreTabla.toUpper())) {
            columnas = Estructuras.value(NombreTabla.toUpper());
        } else {
            // A table nobody described still gets two plain columns, so that creation can succeed.
            columnas = "Codigo " + d.ColumnType(fw::db::TColumnKind::Integer) + ", Nombre "
                       + d.ColumnType(fw::db::TColumnKind::Text, 40);
        }
        // Only temporary tables are dropped first, so asking twice for another table answers false
        // the second time.
        return c->Exec("CREATE TABLE " + logica + "." + NombreTabla + " (" + columnas + ")").Ok();
    }

    QList<TPeticionCreacion> Peticiones;
    QMap<QString, QString> Estructuras; // column definitions by table name in upper case
    // Set to false, no SQL is run and RespuestaCreacion is the answer, which lets a test play a
    // failed creation.
    bool CrearDeVerdad = true;
    bool RespuestaCreacion = true;

private:
    TZRBDatabase* fDatabase;
    TZRBDatabase* fGeneral;
    TZRBDatabase* fAlt;
};

// The common services on GENERAL and EMPRESA01 of the test server, and the
// central data module over them.
class ModuloDatosPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a cluster every test of these fixtures skips here, its
        // body never run.
        FW_REQUIRE_ENGINE_OR_SKIP();
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        RestablecerAliasBasesDatos();
        servidor.OpenDatabase(QStringLiteral("GENERAL"));
        servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
        // The configuration must be in place before the components are opened below.
        fw::db::TDbServerConfig configuracion = servidor.Config();
        configuracion.AttachAlways = QStringList{QStringLiteral("GENERAL")};
        TZRBDatabase::SetConfiguracionServidor(configuracion);

        // The application is the parent, yet the unique_ptr deletes it first; a QObject leaves its
        // parent when destroyed, so it is not deleted twice.
        servicios = std::make_unique<TServiciosPrueba>(qApp);
        Abrir(servicios->Database(), QStringLiteral("EMPRESA01"));
        Abrir(servicios->DatabaseGeneral(), QStringLiteral("GENERAL"));
        // Only given its parameters, not opened.
        servicios->DatabaseAlt()->SetParams({QStringLiteral("DATABASE NAME=EMPRESA01")});
        InstalarContextoDatos(servicios.get());
        modulo = std::make_unique<TModuloDatos>();
        // Set last: a skip returns from this function alone, so a derived SetUp would otherwise
        // carry on with null pointers.
        preparado = true;
    }
    // Also runs after a skipped SetUp, when the pointers are still null. The module goes before
    // the context it works over, and the context is uninstalled before it is destroyed.
    void TearDown() override
    {
        modulo.reset();
        InstalarContextoDatos(nullptr);
        servicios.reset();
        TZRBDatabase::SetConfiguracionServidor(fw::db::TDbServerConfig{});
        fw::ui::TMessageService::Instance().Reset();
    }
    static void Abrir(TZRBDatabase* db, const QString& logica)
    {
        db->SetParams(
            {"DATABASE NAME=" + logica, "SERVER NAME=local", "AUTENTICACION WINDOWS=SI", "APPLICATION NAME=FORNWIX"});
        db->Open();
    }
    // Valid only while servicios lives and its company database is open.
    fw::db::TDbConnection& Empresa() { return *servicios->Database()->Conexion(); }
    QString Tipo(fw::db::TColumnKind k, int tamano = 0, int escala = 0)
    {
        return Empresa().Dialect().ColumnType(k, tamano, escala);
    }
    // The assertion leaves only this function: after a failed statement the test is marked failed
    // but its body goes on.
    void Ejecutar(const QString& sql, const QVariantList& valores = {})
    {
        const fw::db::TDbResult r = Empresa().Exec(sql, valores);
        ASSERT_TRUE(r.Ok()) << sql.toStdString() << ": " << r.Error.Text.toStdString();
    }
    static fw::ui::TMessageService& Mensajes() { return fw::ui::TMessageService::Instance(); }

    // Declared first so that it is destroyed last, after whatever is still connected to it.
    fwtest::TestServer servidor;
    std::unique_ptr<TServiciosPrueba> servicios;
    std::unique_ptr<TModuloDatos> modulo;
    bool preparado = false;
};
