/*
 * Puts the attendance module over the base fixture's initialised company and writes test rows
 * straight into its tables with SQL. SetUp must run first, since it makes md, through which the
 * tests call the module. The row helpers do no cross-checking, so a test can leave an operator,
 * calendar or clocking pointing at a schedule that does not exist. Clock times reach the tables as
 * times, while the module's calculations take them as fractions of a day.
 */
#pragma once
// A company with the attendance data module made over it, and the rows the
// schedule, hours, incidence and counter tests lay down: schedules,
// calendars, operators, clockings, incidences.
#include "attendance/TMDPresencia.h"
#include "tests/common/EmpresaFixture.h"

#include <QDate>
#include <QTime>

class HorariosTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before the module is made.
        if (IsSkipped())
            return;
        md = TMDPresencia::CrearMDPresencia(inic.get());
        ASSERT_TRUE(md);
    }
    void TearDown() override
    {
        // The delete goes through MDPresencia and md is only cleared; deleting md as well would
        // risk a double delete. The module goes before the base fixture takes down what it was
        // made over.
        delete MDPresencia;
        md = nullptr;
        EmpresaTest::TearDown();
    }

    static QTime T(const char* Hora) { return QTime::fromString(QLatin1String(Hora), QStringLiteral("HH:mm")); }
    // Midnight is 0 and "06:00" is 0.25, so one hour is 1/24.
    static double F(const char* Hora) { return TMDPresencia::FraccionDia(T(Hora)); }
    // A time column's value: null for "" (no time).
    static QVariant V(const char* Hora) { return *Hora ? QVariant(T(Hora)) : QVariant(QMetaType::fromType<QTime>()); }

    // Designated initialisers must follow this field order. A time left as "" is stored as null,
    // not as midnight.
    struct THorarioPrueba {
        int Numero;
        const char* Tipo = "Fijo";
        const char* Turno = "Diurno";
        const char* Inicio1 = "";
        const char* Final1 = "";
        const char* Inicio2 = "";
        const char* Final2 = "";
        double Horas = 0;
        const char* Agrupacion = "";
        const char* InicioParada = "";
        const char* FinalParada = "";
        double Suplementario = 0;
        double MinReq = 0;
    };
    void Horario(const THorarioPrueba& h)
    {
        // Values are bound by position in the column order, which puts Agrupacion before the
        // hours, unlike the struct. The analysis group is derived from the number: schedule 1 gets
        // "G1".
        Sql(QStringLiteral("INSERT INTO HORARIO (Numero, Descripcion, TipoHorario, TipoTurno, HoraInicio1, HoraFinal1, "
                           "HoraInicio2, HoraFinal2, Agrupacion, NumeroHoras, HoraInicioParada, HoraFinalParada, "
                           "TiempoSuplementario, MinReqTiempoSuplementario, GrupoAnalisis) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.Numero, QStringLiteral("H%1").arg(h.Numero), QLatin1String(h.Tipo), QLatin1String(h.Turno), V(h.Inicio1),
             V(h.Final1), V(h.Inicio2), V(h.Final2), QLatin1String(h.Agrupacion), h.Horas, V(h.InicioParada),
             V(h.FinalParada), h.Suplementario, h.MinReq, QStringLiteral("G%1").arg(h.Numero)});
    }
    void Operario(int Codigo, int Calendario)
    {
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, CodigoCalendario) VALUES (?, ?, ?)"),
            {Codigo, QStringLiteral("Operario %1").arg(Codigo), Calendario});
    }
    void Calendario(int Codigo, const QDate& Fecha, int Horario)
    {
        Sql(QStringLiteral("INSERT INTO CALENDAR (Codigo, Fecha, NumeroHorario) VALUES (?, ?, ?)"),
            {Codigo, Fecha, Horario});
    }
    void CalendarioOperario(int Operario, const QDate& Fecha, int Horario)
    {
        Sql(QStringLiteral("INSERT INTO CALENOPE (CodigoOperario, Fecha, NumeroHorario) VALUES (?, ?, ?)"),
            {Operario, Fecha, Horario});
    }
    // One clocking, numbered in order of insertion.
    void Marcaje(int Operario, const QDate& Fecha, const char* Hora, const char* Tipo, int Horario = 0,
                 int Incidencia = 0)
    {
        Sql(QStringLiteral("INSERT INTO MARCAJE (Numero, CodigoOperario, Fecha, Hora, TipoMarcaje, NumeroHorario, "
                           "CodigoIncidencia, TraspasadoProduccion) VALUES (?, ?, ?, ?, ?, ?, ?, 'NO')"),
            {++numeroMarcaje, Operario, Fecha, T(Hora), QLatin1String(Tipo), Horario, Incidencia});
    }
    void Incidencia(int Codigo, const char* Imputable, double Maximo = 0)
    {
        Sql(QStringLiteral("INSERT INTO INCIDENC (Codigo, Descripcion, Imputable, HorasMaximoAno) VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Incidencia %1").arg(Codigo), QLatin1String(Imputable), Maximo});
    }
    void Parametros(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        // The assignments are pasted in as SQL text, so string values need their own quotes. With
        // no WHERE, the update reaches every row of the table.
        Sql(QStringLiteral("UPDATE PARAPRES SET ") + Asignaciones, Valores);
    }

    // Monday 8 January 2024.
    const QDate lunes{2024, 1, 8};
    TMDPresencia* md = nullptr;
    int numeroMarcaje = 0;
};
