#pragma once
// The quality windows as the user opens them: on company 2 with the
// quality data module, the module's own registration and a user of the
// test; production answers the finished pieces of every operation.
#include "quality/ProduccionInspecciones.h"
#include "quality/RegistroCalidad.h"
#include "quality/TMDCalidad.h"
#include "tests/common/MaestrosFixture.h"

#include <QVariant>

// Production as the quality windows see it: 40 pieces finished of every
// operation.
class ProduccionCalidadPrueba : public IProduccionInspecciones {
public:
    TRespuestasInspeccion PreguntasActualizaInspeccion(int, int, const QString&) override { return {}; }
    bool ActualizaInspeccion(int, const TRespuestasInspeccion&) override { return true; }
    bool DesactualizaInspeccion(int, const QString&) override { return true; }
    bool AsignaEstadoInspeccion(int) override { return true; }
    bool CumplimentaInspeccion(int, const QString&, const TRespuestasInspeccion&) override { return true; }
    bool GenerarInformeNoConformidad(const QString&) override { return true; }
    bool EliminaTraspasosMaterialInspeccionado(int, const QString&) override { return true; }
    double CantidadTerminadaOperacion(int, int) override { return 40; }
};

class VentanasCalidadTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1100, 760));
        md = TMDCalidad::CrearMDCalidad(inic.get());
        InstalarProduccionInspecciones(std::make_unique<ProduccionCalidadPrueba>());
        RegistrarModuloCalidad();
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("CALIDAD")));
    }
    void TearDown() override
    {
        CerrarArea({"TfCALIGAMA", "TfCALINCON", "TfCALICINC"});
        InstalarProduccionInspecciones(nullptr);
        delete MDCalidad;
        EmpresaTest::TearDown();
    }
    // The first value of a query of the company, as text ("" when none).
    QString Valor(const QString& Sentencia, const QVariantList& Valores = {})
    {
        const QList<QVariantList> f = modulo->FilasSentencia(Sentencia, Valores);
        return f.isEmpty() ? QString() : f.first().value(0).toString();
    }
    int Cuenta(const QString& Tabla, const QString& Condicion = QStringLiteral("1 = 1"))
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla + QStringLiteral(" WHERE ") + Condicion).toInt();
    }
    // A non-conformity report stored as the production module writes one.
    void Informe(int Numero, const QString& Articulo, const QString& Situacion = QStringLiteral("No Resuelto"),
                 const QString& Documento = QString(), const QString& Tipo = QStringLiteral("Normal"))
    {
        Sql(QStringLiteral("INSERT INTO NOCONFM (NumeroInforme, Fecha, Origen, NumeroDocumento, Cantidad, TipoNC, "
                           "Situacion, CodigoArticulo, MotivoNC) VALUES (?, ?, 'Interno', ?, ?, ?, ?, ?, 'Causa')"),
            {Numero, QDateTime(QDate(2026, 3, Numero % 28 + 1), QTime()), Documento, Numero, Tipo, Situacion,
             Articulo});
    }

    TMDCalidad* md = nullptr;
};
