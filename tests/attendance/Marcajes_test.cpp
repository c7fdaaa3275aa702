// Readings turned into clockings: presence readings into entries and exits
// with their schedule, production and works readings into pairs of start
// and end, incidence readings into incidence clockings; what cannot be
// turned annotated and left for a later run; copies of a reading; the
// schedule of a pair computed again.
#include "tests/attendance/PresenciaFixture.h"

namespace {

// Cases write rows with Lectura or Marcaje, run one call of the module, and compare whole tables
// flattened to one string, columns joined by a bar and rows by a semicolon. Four cases run
// TraspasarMarcajes, which pairs loose readings, writes the clockings and marks each reading it
// used with SI. The last two ask about copies and schedules without a transfer. The expected
// strings depend on the rows made in SetUp and on the fixture's schedule 1 and operator 4.
class MarcajesTest : public PresenciaTest {
protected:
    void SetUp() override
    {
        PresenciaTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it is asked again here before any
        // row is written.
        if (IsSkipped())
            return;
        // A second operator on the same calendar, whose rows must not pair with those of operator
        // 4.
        Operario(5, 10, 1);
        // With both ends of the horizon at 0 only the working day, 15 June, is transferred.
        ParametrosPresencia(QStringLiteral("DiasHorizonte = 0, DiasHorizonteHasta = 0"));
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('P', 'Pieza')"));
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Situacion) "
                           "VALUES (700, 'P', 100, 'Abierta')"));
        // Order 700 has sequence 10 and no other, so a reading for sequence 20 finds the order but
        // not the operation.
        Operacion(700, 10, QStringLiteral("P"), 10);
        Sql(QStringLiteral("INSERT INTO ORDENF (NumeroOrden, Descripcion) VALUES (900, 'Obra')"));
        Sql(QStringLiteral("INSERT INTO UDADINT (NumeroOrden, Unidad) VALUES (900, 'U1')"));
        Sql(QStringLiteral("INSERT INTO INCIDENC (Codigo, Descripcion, Imputable) VALUES (3, 'Médico', 'SI')"));
    }
    // The day stays at the fixture's 15 June; a case that needs another day, unit or incidence
    // sets it on the returned row.
    TFila L(int Numero, const QTime& Hora, const QString& Tipo = QStringLiteral("Indefinido"), int Orden = 0,
            int Secuencia = 0, int Operario = 4)
    {
        TFila f;
        f.Numero = Numero;
        f.Hora = Hora;
        f.Tipo = Tipo;
        f.Orden = Orden;
        f.Secuencia = Secuencia;
        f.Operario = Operario;
        return f;
    }
    // An empty third column means nothing was annotated: "3|NO|" is a reading that simply waits,
    // "3|NO|text" one that was rejected.
    QString Lecturas()
    {
        return Filas(QStringLiteral("SELECT Numero, MarcajeTraspasado, Observaciones FROM LECTURA ORDER BY Numero"));
    }
    // Ordered by clocking number, so the string also fixes the order in which the clockings were
    // numbered, not only their content.
    QString Marcajes()
    {
        return FilasHora(QStringLiteral("SELECT CodigoOperario, Hora, TipoMarcaje, NumeroLectura, NumeroHorario, "
                                        "NumeroOrden, UnidadInterna, CodigoIncidencia, TraspasadoProduccion "
                                        "FROM MARCAJE ORDER BY Numero"));
    }
};

// All the readings are Indefinido: entry or exit comes from the place in the pair, not from the
// reading. Of three on the same day, 07:58 and 13:02 make a pair and 14:00 is left over.
TEST_F(MarcajesTest, PresenceReadingsBecomeEntryAndExitWithTheirScheduleAndAnOddOneWaits)
{
    Lectura(L(1, H(7, 58)));
    Lectura(L(2, H(13, 2)));
    Lectura(L(3, H(14)));
    // Outside the horizon: left alone.
    TFila ayer = L(4, H(8));
    ayer.Dia = F(2026, 6, 14);
    Lectura(ayer);
    presencia->TraspasarMarcajes(4);
    // Read as operator, hour, type, reading, schedule, order, unit, incidence and production mark:
    // the 07:58 entry came from reading 1 and got schedule 1.
    EXPECT_EQ(Marcajes(), QStringLiteral("4|07:58:00|Entrada|1|1|0||0|NO;4|13:02:00|Salida|2|1|0||0|NO"));
    EXPECT_EQ(Lecturas(), QStringLiteral("1|SI|;2|SI|;3|NO|;4|NO|"));
    EXPECT_EQ(presencia->FechaInicio, QDate(2026, 6, 15));

    // The exit comes: the waiting reading pairs with it.
    Lectura(L(5, H(18)));
    // Called with 0 instead of 4, the transfer still reaches the readings of operator 4.
    presencia->TraspasarMarcajes(0);
    // The filter leaves out the pair of the first run. Reading 3, left over before, is now the
    // entry and the 18:00 reading its exit.
    EXPECT_EQ(Filas(QStringLiteral("SELECT TipoMarcaje, NumeroLectura FROM MARCAJE WHERE NumeroLectura > 2 "
                                   "ORDER BY Numero")),
              QStringLiteral("Entrada|3;Salida|5"));
}

// Readings 10 and 11 agree in order and sequence and differ only in operator, so neither may close
// the other.
TEST_F(MarcajesTest, AJobStartWaitsForItsEndOfTheSameOperator)
{
    Lectura(L(10, H(9), QStringLiteral("Produccion"), 700, 10));
    // Another operator's end of the same operation is not its end.
    Lectura(L(11, H(9, 30), QStringLiteral("Produccion"), 700, 10, 5));
    presencia->TraspasarMarcajes(0);
    EXPECT_EQ(Marcajes(), QString());
    EXPECT_EQ(Lecturas(), QStringLiteral("10|NO|;11|NO|"));

    Lectura(L(12, H(11), QStringLiteral("Produccion"), 700, 10));
    TFila obra = L(13, H(12), QStringLiteral("Fabricacion"), 900);
    obra.Unidad = QStringLiteral("U1");
    Lectura(obra);
    // The same row with a new number and hour: order and unit stay equal, which lets 13 and 14
    // pair.
    obra.Numero = 14;
    obra.Hora = H(13);
    Lectura(obra);
    presencia->TraspasarMarcajes(4);
    // Reading 11, at 09:30, lies between 10 and 12 and does not disturb their pair. Production and
    // works clockings carry schedule 0, where presence pairs carry a real one.
    EXPECT_EQ(Marcajes(), QStringLiteral("4|09:00:00|Inicio Trabajo|10|0|700||0|NO;"
                                         "4|11:00:00|Final Trabajo|12|0|700||0|NO;"
                                         "4|12:00:00|Inicio Trabajo|13|0|900|U1|0|NO;"
                                         "4|13:00:00|Final Trabajo|14|0|900|U1|0|NO"));
    // Reading 11 still waits without annotation: lacking a partner is not an error.
    EXPECT_EQ(Lecturas(), QStringLiteral("10|SI|;11|NO|;12|SI|;13|SI|;14|SI|"));
}

// Readings 1 to 6 each fail one lookup against the rows of SetUp: order 701, sequence 20 of order
// 700, order 901, unit U9 of order 900, incidence 8. Reading 7 is valid and comes last, to show
// that the rejected ones do not stop the run.
TEST_F(MarcajesTest, WhatCannotBeTurnedIsAnnotatedAndWaits)
{
    TFila sinUnidad = L(4, H(10), QStringLiteral("Fabricacion"), 900);
    sinUnidad.Unidad = QStringLiteral("U9");
    TFila incidencia = L(6, H(11), QStringLiteral("Incidencia"));
    incidencia.Incidencia = 8;
    TFila buena = L(7, H(12), QStringLiteral("Incidencia"));
    buena.Incidencia = 3;
    for (const TFila& f :
         {L(1, H(8), QStringLiteral("Produccion"), 701), L(2, H(9), QStringLiteral("Produccion"), 700, 20),
          L(3, H(9), QStringLiteral("Fabricacion"), 901), sinUnidad, incidencia, buena})
        Lectura(f);
    presencia->TraspasarMarcajes(4);
    EXPECT_EQ(Lecturas(), QStringLiteral("1|NO|No Existe La Orden;2|NO|No Existe la Orden/Secuencia;"
                                         "3|NO|No Existe La Orden;4|NO|No Existe la Unidad Interna;"
                                         "6|NO|Incidencia Inexistente;7|SI|"));
    // An incidence needs no partner: one reading gives one clocking.
    EXPECT_EQ(Marcajes(), QStringLiteral("4|12:00:00|Incidencia|7|0|0||3|NO"));
}

TEST_F(MarcajesTest, AClockingThatCannotBeWrittenLeavesItsReadingsForALaterRun)
{
    // An installation that keeps one clocking per reading, and one that
    // reading 2 already has: the pair of readings 1 and 2 is not written.
    Sql(QStringLiteral("CREATE UNIQUE INDEX MARCAJE_UnaLectura ON MARCAJE (NumeroLectura)"));
    TFila previo = L(90, H(6));
    previo.Tipo = QStringLiteral("Entrada");
    Marcaje(previo);
    // Marcaje does not write NumeroLectura, so the clash with reading 2 is planted by this update.
    Sql(QStringLiteral("UPDATE MARCAJE SET NumeroLectura = 2 WHERE Numero = 90"));
    TFila incidencia = L(5, H(16), QStringLiteral("Incidencia"));
    incidencia.Incidencia = 3;
    for (const TFila& f : {L(1, H(8)), L(2, H(13)), L(3, H(15)), L(4, H(19)), incidencia})
        Lectura(f);
    presencia->TraspasarMarcajes(4);
    // The failed pair gets no annotation; it is reported in a box, and the later pair and the
    // incidence are still transferred.
    EXPECT_EQ(Lecturas(), QStringLiteral("1|NO|;2|NO|;3|SI|;4|SI|;5|SI|"));
    // The leading 2 is the planted clocking 90. Reading 1 has no row although its own number was
    // free, so a pair is written whole or not at all.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroLectura FROM MARCAJE ORDER BY Numero")), QStringLiteral("2;3;4;5"));
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡Imposible grabar el marcaje de la lectura número 2")))
        << Mostrados().join(u'|').toStdString();
}

// One reading is stored, 16 June at 10:00 for operator 4, and each row asks whether another moment
// would be a copy of it under a given window.
TEST_F(MarcajesTest, ACopyIsAReadingOfTheSameKindWithinTheWindow)
{
    TFila martes = L(1, H(10));
    martes.Dia = F(2026, 6, 16);
    Lectura(martes);
    const struct {
        // The window in seconds, put into DepurarMarcajes before the question: 90000 is 86400 +
        // 3600, one day and one hour; 600 is ten minutes, so 10:09 is a copy and 10:11 is not.
        // With 0 not even the same moment counts.
        int Segundos;
        // Day of June 2026.
        int Dia;
        QTime Hora;
        const char* Tipo;
        int Operario;
        bool Copia;
    } casos[] = {
        // One day and one hour: the day between counts whole, the days at
        // the ends within the hour.
        {90000, 15, H(10, 30), "Indefinido", 4, true}, {90000, 15, H(8), "Indefinido", 4, false},
        {90000, 17, H(10, 59), "Indefinido", 4, true}, {90000, 18, H(10), "Indefinido", 4, false},
        {90000, 16, H(23, 59), "Indefinido", 4, true}, {90000, 16, H(10), "Produccion", 4, false},
        {90000, 16, H(10), "Indefinido", 5, false},    {600, 16, H(10, 9), "Indefinido", 4, true},
        {600, 16, H(10, 11), "Indefinido", 4, false},  {0, 16, H(10), "Indefinido", 4, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.Segundos << " " << c.Dia << " " << c.Hora.toString().toStdString());
        ParametrosPresencia(QStringLiteral("DepurarMarcajes = ?"), {c.Segundos});
        EXPECT_EQ(presencia->HayCopiaMarcaje(c.Operario, QDate(2026, 6, c.Dia), TMDPresencia::FraccionDia(c.Hora),
                                             QString::fromUtf8(c.Tipo)),
                  c.Copia);
    }
    // 0.125 of a day is 03:00. The operator is expected to be present although the day's only row
    // is a reading at 10:00 and there are no clockings.
    EXPECT_TRUE(TMDPresencia::OperarioPresente(4, QDate(2026, 6, 16), 0.125));
}

// The clockings are written directly, without a schedule. The call receives the number of the
// exit, 2, and must find its entry by itself, since both end up with schedule 1 while clocking 3
// keeps 0.
TEST_F(MarcajesTest, ThePairsScheduleIsComputedAgain)
{
    TFila entrada = L(1, H(7, 55));
    entrada.Tipo = QStringLiteral("Entrada");
    Marcaje(entrada);
    TFila salida = L(2, H(17));
    salida.Tipo = QStringLiteral("Salida");
    Marcaje(salida);
    // Another operator's entry in between is not the pair's.
    TFila otro = L(3, H(9), QStringLiteral("Entrada"), 0, 0, 5);
    Marcaje(otro);
    presencia->ReasignarHorarios(2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT Numero, NumeroHorario FROM MARCAJE ORDER BY Numero")),
              QStringLiteral("1|1;2|1;3|0"));
}

} // namespace
