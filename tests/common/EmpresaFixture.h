#pragma once
// A company of the common-services object open on the test server (company
// 2 unless the fixture asks for another) with the central data module over
// it as the program's. Statements go through the central data module,
// which creates each table from the installation's structure files the
// first time it is used.
#include "data/TModuloDatos.h"
#include "tests/common/GENEINICFixture.h"

#include <QString>
#include <QVariantList>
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

    const int empresa;
    std::unique_ptr<TModuloDatos> modulo;
};
