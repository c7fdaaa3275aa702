#pragma once
// A company of the common-services object open on the test server (company
// 2 unless the fixture asks for another) with the central data module over
// it as the program's. Statements go through the central data module,
// which creates each table from the installation's structure files the
// first time it is used.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/common/GENEINICFixture.h"

#include <QString>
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
