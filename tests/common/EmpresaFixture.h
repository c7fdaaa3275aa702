#pragma once
// A company of the common-services object open on the test server (company
// 2 unless the fixture asks for another) with the central data module over
// it as the program's. Statements go through the central data module,
// which creates each table from the installation's structure files the
// first time it is used.
#include "data/TModuloDatos.h"
#include "tests/fixtures/RutasFuente.h"
#include "data/TZRBTable.h"
#include "tests/common/GENEINICFixture.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class EmpresaTest : public GENEINICTest {
protected:
    explicit EmpresaTest(int Empresa = 2) : empresa(Empresa) { }

    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(empresa);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
    }
    // The module leaves the program's place empty and inactive as it goes.
    void TearDown() override
    {
        modulo.reset();
        GENEINICTest::TearDown();
    }

    // A statement that changes rows of the company; it must succeed.
    void Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        const QString r =
            modulo->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
        ASSERT_EQ(r, QString()) << Sentencia.toStdString();
    }
    // A statement that changes rows of the general database; it must succeed.
    void SqlGeneral(const QString& Sentencia, const QVariantList& Valores = {})
    {
        ASSERT_EQ(
            modulo->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("DatabaseGeneral"), QString(), Valores),
            QString())
            << Sentencia.toStdString();
    }
    // A statement on the logical database Base through a connection of the
    // test's own; the rows of a SELECT as "a/b" (its first two columns).
    QStringList FilasEnBase(const QString& Base, const QString& Sentencia, const QVariantList& Valores = {})
    {
        fw::db::TDbConnection c(srv->Config(), Base);
        EXPECT_TRUE(c.Open());
        QStringList filas;
        if (Sentencia.startsWith(QLatin1String("SELECT"))) {
            auto q = c.Select(Sentencia, Valores);
            while (q && q->next())
                filas << q->value(0).toString() + u'/' + q->value(1).toString();
        } else {
            EXPECT_TRUE(c.Exec(Sentencia, Valores).Ok()) << c.LastError().Text.toStdString();
        }
        return filas;
    }
    // The rows of a query on the company as the central data module gives
    // them, without the last line break.
    QString Consulta(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QString r = modulo->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores);
        while (r.endsWith(u'\n') || r.endsWith(u'\r'))
            r.chop(1);
        return r;
    }

    // The general parameters (PARAGENE) on the central data module's row,
    // the first row made when the table has none: one field set as text,
    // or several with their values.
    void ParametroGeneral(const QString& Campo, const QString& Valor)
    {
        EditarParametrosGenerales([&](TZRBTable* p) { p->FieldByName(Campo)->SetAsString(Valor); });
    }
    void ParametrosGenerales(const QVariantMap& Valores)
    {
        EditarParametrosGenerales([&](TZRBTable* p) {
            for (auto it = Valores.begin(); it != Valores.end(); ++it)
                p->FieldByName(it.key())->SetValue(it.value());
        });
    }
    void EditarParametrosGenerales(const std::function<void(TZRBTable*)>& Asignar)
    {
        TZRBTable* p = modulo->ParamGenerales;
        if (!p->Active()) {
            p->SetConnection(inic->Database());
            p->SetTableName("PARAGENE");
            ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(p));
        }
        if (TModuloDatos::EsTablaVacia(p)) {
            p->Append();
            p->FieldByName("IdRegistro")->SetAsInteger(1);
        } else {
            p->Edit();
        }
        Asignar(p);
        p->Post();
    }

    const int empresa;
    std::unique_ptr<TModuloDatos> modulo;
};

// A program a test started (tests/fixtures/ProcesosHijo.h): the common
// services on company Empresa of the server its parent named (VarCarpeta,
// VarBase), silent, and the central data module over them as the
// program's.
struct TProgramaHijo {
    std::unique_ptr<TfGENEINIC> Inic;
    std::unique_ptr<TModuloDatos> Modulo;
};

inline TProgramaHijo ConectarProgramaHijo(const char* VarCarpeta, const char* VarBase, int Empresa)
{
    TConfiguracionConexion configuracion;
    configuracion.Servidor = ServidorProcesoHijo(VarCarpeta, VarBase);
    configuracion.PathBaseDatosGeneral = fwtest::RutaFuente(QStringLiteral("schema"));
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    TProgramaHijo p;
    p.Inic = std::make_unique<TfGENEINIC>();
    p.Inic->ConectarBasesDatos(configuracion);
    p.Inic->ActivarBaseDatosEmpresa(Empresa);
    p.Modulo = std::make_unique<TModuloDatos>(p.Inic.get());
    ModuloDatos = p.Modulo.get();
    return p;
}
