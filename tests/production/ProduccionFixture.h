/*
 * Rows go straight into the tables by SQL, without the production module, so a test can set up any
 * state and then call the module through mdp. What comes back is flattened to one string, from an
 * answer, a statement or the message service, and compared whole. The redefinition list, the hooks
 * and the message service are shared by the whole process: TearDown resets the first two,
 * Responder the messages.
 */
#pragma once
// A company for the production tests: the warehouse company of the stock
// queries (warehouses, lots, versions and locations controlled; today
// Monday 15 June 2026) with the production data module over it, and the
// helpers that write orders, their operations and their work reports.
#include "platform/widgets/MessageService.h"
#include "production/TMDProduccion.h"
#include "tests/warehouse/ConsultasAlmacenFixture.h"

#include <QTime>

class ProduccionTest : public ConsultasAlmacenTest {
protected:
    void SetUp() override
    {
        ConsultasAlmacenTest::SetUp();
        // A skip raised in the parent's SetUp only returns from that call, so each derived SetUp
        // has to ask again before it uses the company.
        if (IsSkipped())
            return;
        mdp = TMDProduccion::CrearMDProduccion(inic.get());
    }
    void TearDown() override
    {
        // The module goes before the parent's TearDown because it was created over inic. It is
        // deleted through the global, so a test that replaces the module must leave the new one
        // there.
        delete MDProduccion;
        mdp = nullptr;
        TMDProduccion::RutinasRedefinidas.clear();
        // Hooks may capture a test's locals by reference, as the call counter does, and must not
        // outlive it.
        TMDProduccion::MDProduccionExt() = TMDProduccionExt();
        ConsultasAlmacenTest::TearDown();
    }

    void Orden(int Numero, const QString& Articulo, double Cantidad, const QString& Version = QString())
    {
        // No warehouse is written; tests that post reports set CodigoAlmacen themselves.
        Sql(QStringLiteral("INSERT INTO ORDEN (Numero, CodigoArticulo, Cantidad, Version, Situacion) "
                           "VALUES (?, ?, ?, ?, 'Abierta')"),
            {Numero, Articulo, Cantidad, Version});
    }
    // Secuencia is the place in the order, NumeroOperacion the component's own operation: in order
    // 500, sequence 30 is A's operation 20.
    void Operacion(int Orden, int Secuencia, const QString& Componente, int NumeroOperacion, double Cantidad = 100)
    {
        Sql(QStringLiteral("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                           "Cantidad, TipoOperacion, SituacionOrden) VALUES (?, ?, ?, ?, ?, 'Interna', 'Abierta')"),
            {Orden, Secuencia, Componente, NumeroOperacion, Cantidad});
    }
    // A component line and an operation of a route.
    void Componente(const char* Articulo, const char* Ruta, int Secuencia, const char* Componente,
                    const char* RutaComponente, double Cantidad, const char* Tipo, int Operacion)
    {
        Sql(QStringLiteral("INSERT INTO COMPONEN (CodigoArticulo, CodigoRuta, NumeroSecuencia, CodigoComponente, "
                           "CodigoRutaComponente, Cantidad, Tipo, NumeroOperacion, DescuentoManual) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'NO')"),
            {QString::fromUtf8(Articulo), QString::fromUtf8(Ruta), Secuencia, QString::fromUtf8(Componente),
             QString::fromUtf8(RutaComponente), Cantidad, QString::fromUtf8(Tipo), Operacion});
    }
    void OperacionRuta(const char* Articulo, const char* Ruta, int Numero, const char* Tipo, const char* Proceso,
                       double Precio = 0, int Operario = 0)
    {
        Sql(QStringLiteral("INSERT INTO OPERCION (CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, "
                           "CodigoProceso, Descripcion, Precio, CodigoOperario, UnidadTiempo, TiempoEjecucionPrev, "
                           "FactorConversionCompra) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Horas', 0.5, 0)"),
            {QString::fromUtf8(Articulo), QString::fromUtf8(Ruta), Numero, QString::fromUtf8(Tipo),
             QString::fromUtf8(Proceso), QStringLiteral("Operación %1").arg(Numero), Precio, Operario});
    }
    // A work report of an operation, its times and costs as given.
    struct TParte {
        // Tests fill this struct by position, so moving or inserting a field shifts their values;
        // add new ones at the end.
        int Numero = 0;
        int Orden = 0, Secuencia = 0;
        QString Componente;
        int NumeroOperacion = 0;
        QDateTime Dia;
        double Terminada = 0, Defectuosas = 0, Recuperable = 0;
        // Operario is a time here, not a code. With Ejecucion 3, Tarifa 20 and Importe 5 the
        // execution cost is 3 × 20 + 5 = 65; Operario 3 at TarifaOperario 10 costs 30.
        double Preparacion = 0, Ejecucion = 0, Operario = 0, Tarifa = 0, TarifaOperario = 0, Importe = 0;
        // Pieces of a report with Contables "NO" stay out of the finished quantity, but its times
        // still count.
        QString Grado = QStringLiteral("2"), Contables = QStringLiteral("SI");
        int Informe = 0;
    };
    void Parte(const TParte& p)
    {
        // Operator 1 and 8:00 are fixed, so a test must pass the same two to post or unpost the
        // report.
        Sql(QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, NumeroOrden, NumeroSecuencia, "
                           "CodigoComponente, NumeroOperacion, CantidadTerminada, CantidadDefectuosas, "
                           "CantidadRecuperable, TiempoPreparacion, TiempoEjecucion, TiempoOperario, Tarifa, "
                           "TarifaOperario, Importe, GradoAvance, PiezasContables, NumeroInformeInspeccion) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p.Numero, p.Dia, QTime(8, 0), p.Orden, p.Secuencia, p.Componente, p.NumeroOperacion, p.Terminada,
             p.Defectuosas, p.Recuperable, p.Preparacion, p.Ejecucion, p.Operario, p.Tarifa, p.TarifaOperario,
             p.Importe, p.Grado, p.Contables, p.Informe});
    }
    // A situation answer as text: its elements joined by "|", numbers in
    // the 'g' form, dates as yyyy-MM-dd, empty elements "-".
    static QString Texto(const QVariantList& Valores)
    {
        // Text is quoted so that an empty string differs from a missing element: 10, nothing and
        // "3" give 10|-|"3". An empty list gives an empty string.
        QStringList r;
        for (const QVariant& v : Valores) {
            if (!v.isValid())
                r << QStringLiteral("-");
            else if (v.typeId() == QMetaType::Double)
                r << QString::number(v.toDouble(), 'g', 12);
            else if (v.typeId() == QMetaType::QDateTime)
                r << (v.toDateTime().isValid() ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"))
                                               : QStringLiteral("0"));
            else
                r << QLatin1Char('"') + v.toString() + QLatin1Char('"');
        }
        return r.join(QLatin1Char('|'));
    }

    // Rows of a statement on the company: values joined by "|", numbers in
    // the 'g' form, rows by ";".
    QString Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        QStringList filas;
        // Columns are counted by the commas before the first " FROM ", in capitals: two commas
        // make three columns. A function with commas in the select list would be counted wrongly.
        const int columnas = static_cast<int>(Sentencia.section(QStringLiteral(" FROM "), 0, 0).count(u',')) + 1;
        mdp->Conexion()->ReadRows(Sentencia, Valores, columnas, [&](const QVariant* v) {
            QStringList f;
            for (int i = 0; i < columnas; ++i) {
                // NULL reads empty on both engines.
                if (v[i].isNull()) {
                    f << QString();
                    continue;
                }
                bool numero = false;
                const double d = v[i].toDouble(&numero);
                // Text that looks like a number stays text, so a code keeps its leading zeros.
                f << (numero && v[i].typeId() != QMetaType::QString ? QString::number(d, 'g', 12)
                                                                    : v[i].toString().trimmed());
            }
            filas << f.join(QLatin1Char('|'));
        });
        return filas.join(QLatin1Char(';'));
    }
    // Messages shown as "kind:text", for boxes answered headless.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }
    static void Responder(const QStringList& Respuestas)
    {
        // Answers are used in order, one for each box, warnings included: an empty one passes the
        // warning and "NO" answers the question after it. Earlier messages are dropped, so read
        // Mostrados first.
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }

    // Not the owner; null in a skipped test, and to be set again when a test recreates the module.
    TMDProduccion* mdp = nullptr;
};
