#pragma once
// A company for the attendance tests that reach production: the production
// company (today Monday 15 June 2026) with the project orders' and the
// attendance data modules over it, and the helpers that write schedules, calendar days, operators,
// readings and clockings. Schedule 1 is the fixed split day 08:00-13:00 /
// 15:00-19:00 (9 hours), calendar 1 gives it to every day of the week of
// 15 June, and operator 4 (12 an hour) follows calendar 1.
#include "attendance/TMDPresencia.h"
#include "attendance/TMDPresenciaExt.h"
#include "production/TMDFabricacion.h"
#include "tests/production/ProduccionFixture.h"

class PresenciaTest : public ProduccionTest {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"),
                  QStringLiteral("NO"));
        // Boxes answered headless and recorded.
        Responder({});
        // The project orders' module, whose reports the works transfer writes.
        TMDFabricacion::CrearMDFabricacion(inic.get());
        presencia = TMDPresencia::CrearMDPresencia(inic.get());
        ASSERT_TRUE(presencia);
        Horario(1, QStringLiteral("Fijo"), QString(), H(8), H(13), H(15), H(19), 9);
        for (int d = 15; d <= 21; ++d)
            DiaCalendario(1, F(2026, 6, d), 1);
        Operario(4, 12, 1);
    }
    void TearDown() override
    {
        delete MDPresencia;
        delete MDFabricacion;
        presencia = nullptr;
        TMDPresenciaExt::RutinasRedefinidas.clear();
        TMDPresenciaExt::Rutinas() = TRutinasPresenciaExt();
        ProduccionTest::TearDown();
    }

    static QTime H(int Hora, int Minuto = 0, int Segundo = 0) { return QTime(Hora, Minuto, Segundo); }

    void Horario(int Numero, const QString& Tipo, const QString& Turno, const QTime& Inicio1, const QTime& Final1,
                 const QTime& Inicio2, const QTime& Final2, double Horas, const QTime& InicioParada = QTime(0, 0),
                 const QTime& FinalParada = QTime(0, 0))
    {
        Sql(QStringLiteral("INSERT INTO HORARIO (Numero, Descripcion, TipoHorario, TipoTurno, HoraInicio1, HoraFinal1, "
                           "HoraInicio2, HoraFinal2, NumeroHoras, HoraInicioParada, HoraFinalParada) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Numero, QStringLiteral("Horario %1").arg(Numero), Tipo, Turno, Inicio1, Final1, Inicio2, Final2, Horas,
             InicioParada, FinalParada});
    }
    void DiaCalendario(int Calendario, const QDateTime& Dia, int Horario)
    {
        Sql(QStringLiteral("INSERT INTO CALENDAR (Codigo, Fecha, NumeroHorario) VALUES (?, ?, ?)"),
            {Calendario, Dia, Horario});
    }
    void Operario(int Codigo, double Tarifa, int Calendario)
    {
        Sql(QStringLiteral(
                "INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria, CodigoCalendario) VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Operario %1").arg(Codigo), Tarifa, Calendario});
    }
    void ParametrosPresencia(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARAPRES SET ") + Asignaciones, Valores);
    }

    // A reading or a clocking: what the cases set, the rest empty.
    struct TFila {
        int Numero = 0;
        int Operario = 4;
        QDateTime Dia = F(2026, 6, 15);
        QTime Hora = QTime(8, 0);
        QString Tipo = QStringLiteral("Indefinido");
        int Orden = 0, Secuencia = 0, Incidencia = 0;
        QString Proceso, Unidad, Observaciones, Grado;
        double Buenas = 0, Defectuosas = 0, Recuperables = 0;
    };
    void Lectura(const TFila& f)
    {
        Sql(QStringLiteral("INSERT INTO LECTURA (Numero, CodigoOperario, Fecha, Hora, TipoMarcaje, CodigoIncidencia, "
                           "NumeroOrden, NumeroSecuencia, CodigoProceso, UnidadInterna, Observaciones, GradoAvance, "
                           "PiezasBuenas, PiezasDefectuosas, PiezasRecuperables, MarcajeTraspasado) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NO')"),
            {f.Numero, f.Operario, f.Dia, f.Hora, f.Tipo, f.Incidencia, f.Orden, f.Secuencia, f.Proceso, f.Unidad,
             f.Observaciones, f.Grado, f.Buenas, f.Defectuosas, f.Recuperables});
    }
    void Marcaje(const TFila& f)
    {
        Sql(QStringLiteral("INSERT INTO MARCAJE (Numero, CodigoOperario, Fecha, Hora, TipoMarcaje, CodigoIncidencia, "
                           "NumeroOrden, NumeroSecuencia, CodigoProceso, UnidadInterna, Observaciones, GradoAvance, "
                           "PiezasBuenas, PiezasDefectuosas, PiezasRecuperables, TraspasadoProduccion) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NO')"),
            {f.Numero, f.Operario, f.Dia, f.Hora, f.Tipo, f.Incidencia, f.Orden, f.Secuencia, f.Proceso, f.Unidad,
             f.Observaciones, f.Grado, f.Buenas, f.Defectuosas, f.Recuperables});
    }
    // Rows whose times read the same on every engine (whole seconds).
    QString FilasHora(const QString& Sentencia) { return Filas(Sentencia).remove(QStringLiteral(".000")); }

    TMDPresencia* presencia = nullptr;
};
