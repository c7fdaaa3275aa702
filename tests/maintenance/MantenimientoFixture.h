/*
 * Builds the maintenance data module over the database and central module of the company fixture,
 * and gives tests short helpers that insert rows directly with bound parameters. SetUp sets the
 * currency decimals and the clock before it creates the module. TearDown checks that no window
 * left a preselection behind, then undoes those global settings and removes the module before the
 * base fixture dismantles what lies beneath it. A derived fixture should therefore close its
 * windows before calling this TearDown.
 */
#pragma once
// A company database of the engine of the run (company 2 unless the
// fixture asks for another) with the central data module and the
// maintenance data module over it; today is fixed at Monday 15 June 2026
// and the base currency has two decimals.
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTPIZA.h"
#include "tests/common/EmpresaFixture.h"

#include <QDateTime>

class MantenimientoTest : public EmpresaTest {
protected:
    explicit MantenimientoTest(int Empresa = 2) : EmpresaTest(Empresa) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base only ends the base's function. Stopping here leaves md null, which
        // TearDown can still delete without harm.
        if (IsSkipped())
            return;
        TModuloDatos::DecimalesMonedaBase = 2;
        // The clock is shared by the whole program, so TearDown has to take it away again.
        TMDMantenimiento::SetReloj([] { return QDate(2026, 6, 15); });
        md = TMDMantenimiento::CrearMDMantenimiento(inic.get());
    }
    void TearDown() override
    {
        // What a window hands to the next one it opens is taken by that one
        // or dropped: none is left for a window of a later test.
        EXPECT_TRUE(PreseleccionDocumentoAveria().DesdeNumeroAveriaInicial.isEmpty()
                    && PreseleccionDocumentoAveria().DesdeEquipoInicial.isEmpty())
            << "a notice listing's preselection was left behind";
        EXPECT_TRUE(PreseleccionListadoPizarra().DesdeEquipoInicial.isEmpty()
                    && PreseleccionListadoPizarra().HastaEquipoInicial.isEmpty()
                    && PreseleccionListadoPizarra().GruposAnalisisInicial.isEmpty())
            << "the board listing's preselection was left behind";
        // The checks above do not stop the function, so the preselections are emptied even after a
        // failure and one test's leftovers cannot fail the next.
        PreseleccionDocumentoAveria() = TPreseleccionDocumentoAveria();
        PreseleccionListadoPizarra() = TPreseleccionListadoPizarra();
        // Goes before the base tear-down, because the module was created over the central one that
        // the base holds.
        delete md;
        TMDMantenimiento::SetReloj({});
        InstalarPuertaPantallas(nullptr);
        TModuloDatos::DecimalesMonedaBase = 0;
        EmpresaTest::TearDown();
    }

    // Midnight of the given day, so that stored dates carry no time of day.
    static QDateTime F(int Anio, int Mes, int Dia) { return QDateTime(QDate(Anio, Mes, Dia), QTime(0, 0)); }

    void Equipo(const QString& Codigo, const QDateTime& FechaAlta, const QString& Proceso = QString())
    {
        // An invalid date is stored as null, which lets a test create equipment without a starting
        // date.
        Sql(QStringLiteral("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, FechaAlta, CodigoProceso) "
                           "VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Equipo ") + Codigo, FechaAlta.isValid() ? QVariant(FechaAlta) : QVariant(),
             Proceso});
    }
    void Plan(const QString& Equipo, int Operacion, const QString& CodigoOperacion, double Periodicidad,
              const QString& Unidad)
    {
        // The description is "Operación " plus the code, which is the text the plan listings
        // print.
        Sql(QStringLiteral("INSERT INTO PMEQUIPO (CodigoEquipo, NumeroOperacion, CodigoOperacion, Descripcion, "
                           "Periodicidad, UnidadPeriodicidad, TipoOperacion) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Equipo, Operacion, CodigoOperacion, QStringLiteral("Operación ") + CodigoOperacion, Periodicidad, Unidad,
             QStringLiteral("Interna")});
    }
    void Uso(int Numero, const QDateTime& Fecha, const QString& Equipo, const QString& Unidad, double Cantidad)
    {
        Sql(QStringLiteral("INSERT INTO PMUSOEQ (NumeroParte, Fecha, CodigoEquipo, Cantidad, UnidadMedida) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Numero, Fecha, Equipo, Cantidad, Unidad});
    }
    void Parte(int Numero, const QDateTime& Fecha, const QString& Tipo, const QString& Equipo, int Operacion,
               double Punto, const QString& Unidad, const QString& TipoOperacion = QStringLiteral("Interna"),
               int Realizador = 1)
    {
        // Punto is the point, in the given unit, at which the work was done; time and cost are not
        // filled in, so a test that totals them sets them itself.
        Sql(QStringLiteral("INSERT INTO PMPARTEO (NumeroParte, Fecha, TipoMantenimiento, CodigoEquipo, "
                           "NumeroOperacion, PuntoRealizacion, UnidadMedida, TipoOperacion, CodigoRealizador) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Fecha, Tipo, Equipo, Operacion, Punto, Unidad, TipoOperacion, Realizador});
    }
    void Averia(int Numero, const QString& Equipo, const QString& Estado)
    {
        // Every notice gets the same date, 1 June 2026, two weeks before the fixed current day.
        Sql(QStringLiteral("INSERT INTO AVERIA (NumeroAveria, Fecha, CodigoEquipo, Descripcion, Estado) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Numero, F(2026, 6, 1), Equipo, QStringLiteral("Fuga de aceite"), Estado});
    }
    QString EstadoAveria(int Numero)
    {
        return ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT Estado FROM AVERIA WHERE NumeroAveria = ?"), QStringLiteral("Database"), QString(),
            {Numero});
    }

    TMDMantenimiento* md = nullptr;
};
