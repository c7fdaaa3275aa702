// A delivery note of 1,000 lines typed through "Introducción de Albaranes"
// as a clerk types it, on SQLite (or PostgreSQL with
// FW_BENCH_MOTOR=postgresql and the FW_PG_* variables).
//
// A timed command. The program is started as its first start makes it, in
// a folder of its own (on PostgreSQL with databases of its own, dropped at
// the end), the README's masters written, the window opened as its menu
// entry opens it and a new note made by F5, its customer typed and ✓. Then
// 1,000 lines are typed key by key (a hundred articles in turn, so that no
// article's stock history grows with the note): the article, three Tabs, the quantity,
// Tab, the price, Tab, the first discount, and the down arrow, which writes
// the line and starts the next. For every key it counts the statements the
// program asked for (fw::db::SentenciasEjecutadas) and the wall time, apart
// for the characters typed into the cells, for Tab (which leaves a column:
// its checks and pricing) and for the down arrow that writes a line; it
// prints the figures per key and per line
// for the first and the last 100 lines and for all of them: flat in the
// note's size means the last hundred cost what the first did. It fails
// (exit 1) when the note does not hold the 1,000 lines typed.
#include "app/RegistroPrograma.h"
#include "common/startup/Arranque.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/MemoriaProceso.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TfFACTALBA.h"

#include <QDir>
#include <QElapsedTimer>
#include <string>
#include <vector>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

// FW_BENCH_LINEAS=n types n lines instead (a quick look; the stretches
// then overlap).
const int kLineasBench =
    qEnvironmentVariableIntValue("FW_BENCH_LINEAS") > 0 ? qEnvironmentVariableIntValue("FW_BENCH_LINEAS") : 1000;
constexpr int kTramo = 100; // the lines of the first and the last stretch
constexpr int kArticulos = 100;

// The article of line l (of a hundred, in turn).
QString Articulo(int l)
{
    return QStringLiteral("BR%1").arg(l % kArticulos, 2, 10, QLatin1Char('0'));
}

// Statements and wall time of the keys of one kind, over a stretch.
struct TCuenta {
    qint64 Teclas = 0;
    qint64 Sentencias = 0;
    double Ms = 0;
    void Sumar(qint64 S, double T)
    {
        ++Teclas;
        Sentencias += S;
        Ms += T;
    }
};

struct TTramo {
    TCuenta Teclas;   // the characters typed into the cells
    TCuenta Tabs;     // Tab, which leaves a column (its checks and pricing)
    TCuenta Escritas; // the down arrow that writes a line
    void Sumar(const TTramo& O)
    {
        for (auto [a, b] : {std::pair{&Teclas, &O.Teclas}, std::pair{&Tabs, &O.Tabs}, std::pair{&Escritas, &O.Escritas}}) {
            a->Teclas += b->Teclas;
            a->Sentencias += b->Sentencias;
            a->Ms += b->Ms;
        }
    }
};

// What the program's event loop does between two keys, the deletions it
// defers included (the cell editors a grid closes): processEvents alone
// leaves them, and a thousand lines would pile up thousands of hidden
// editors that every later paint and key walks through.
void Procesar()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One key into whatever has the focus, counted into Cuenta.
void Tecla(TCuenta& Cuenta, int Tecla, const QString& Texto = QString())
{
    QWidget* destino = QApplication::focusWidget();
    if (!destino)
        throw std::runtime_error("nada tiene el foco");
    const qint64 sentencias = fw::db::SentenciasEjecutadas();
    QElapsedTimer reloj;
    reloj.start();
    if (Texto.isEmpty())
        QTest::keyClick(destino, Qt::Key(Tecla));
    else
        QTest::keyClick(destino, Texto.at(0).toLatin1());
    Procesar();
    Cuenta.Sumar(fw::db::SentenciasEjecutadas() - sentencias, reloj.nsecsElapsed() / 1e6);
}

void Teclear(TCuenta& Cuenta, const QString& Texto)
{
    for (const QChar c : Texto)
        Tecla(Cuenta, 0, QString(c));
}

void Imprimir(const char* Que, const TTramo& T)
{
    const auto por = [](const TCuenta& C, double V) { return C.Teclas ? V / double(C.Teclas) : 0.0; };
    std::printf("%-20s %5lld caracteres: %5.2f sentencias, %6.3f ms cada uno; %5lld Tab: %5.2f sentencias, %6.3f ms "
                "cada uno; %4lld líneas escritas: %6.2f sentencias, %6.2f ms cada una\n",
                Que, static_cast<long long>(T.Teclas.Teclas), por(T.Teclas, double(T.Teclas.Sentencias)),
                por(T.Teclas, T.Teclas.Ms), static_cast<long long>(T.Tabs.Teclas), por(T.Tabs, double(T.Tabs.Sentencias)),
                por(T.Tabs, T.Tabs.Ms), static_cast<long long>(T.Escritas.Teclas),
                por(T.Escritas, double(T.Escritas.Sentencias)), por(T.Escritas, T.Escritas.Ms));
}

} // namespace

int main(int argc, char** argv)
{
    fw::db::FijarMemoriaProceso();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAplicacion app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("FORNWIX"));
    RegistrarModulosPrograma();
    const bool pg = qEnvironmentVariable("FW_BENCH_MOTOR") == QLatin1String("postgresql");
    QTemporaryDir carpeta;
    QDir::setCurrent(carpeta.path());
    fw::db::TDbServerConfig servidor;
    if (pg) {
        servidor.Engine = fw::db::TDbEngine::PostgreSQL;
        servidor.Host = qEnvironmentVariable("FW_PG_HOST");
        servidor.Port = qEnvironmentVariableIntValue("FW_PG_PORT");
        servidor.ServerDatabase = qEnvironmentVariable("FW_PG_DATABASE");
        servidor.UserName = qEnvironmentVariable("FW_PG_USER");
        const QString proceso = QString::number(QCoreApplication::applicationPid());
        SetAliasBaseDatosGeneral(QStringLiteral("FWBENCHG") + proceso);
        SetAliasBaseDatosModelo(QStringLiteral("FWBENCHE") + proceso);
        QFile ini(QStringLiteral("RAVAVU.INI"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write(QStringLiteral("[Microsoft SQL Server]\nMotorBaseDatos=PostgreSQL\nServidorPostgreSQL=%1\n"
                                 "PuertoPostgreSQL=%2\nBaseDatosPostgreSQL=%3\nUsuarioPostgreSQL=%4\n")
                      .arg(servidor.Host)
                      .arg(servidor.Port)
                      .arg(servidor.ServerDatabase, servidor.UserName)
                      .toUtf8());
    }
    TEstructurasTablas::SetPathBaseDatosGeneral(QStringLiteral(FW_SCHEMA_DIR));
    qputenv(TModuloDatos::VariableClaveAdministrador, "Banco2026");
    int resultado = 0;
    {
        TArranqueAplicacion arranque =
            ArrancarAplicacion({QStringLiteral("U=ADMIN"), QStringLiteral("P=") + EncriptarTextoZRB("Banco2026")});
        Procesar();
        try {
            if (!arranque.Ok || !ModuloDatos || arranque.VentanaPrincipal->ArranqueFallido())
                throw std::runtime_error(("el programa no arranca: " + arranque.Motivo).toStdString());
            // The README's masters: terms of payment, a customer, an article.
            fw::db::TDbConnection* c = ConexionEmpresaActiva();
            for (const char* sql :
                 {"INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, DiasPrimero, DiasCadencia, DiasNaturales, "
                  "AFavorLibrado, SituacionEfecto, VencimientosFactura) VALUES (1, 'Giro a 30 y 60 días', 2, 30, 30, "
                  "'NO', 'SI', 'Pendiente', 'SI')",
                  "INSERT INTO CLIENTE (Codigo, Nombre, RazonSocial, CIF, Direccion, CodigoPostal, Poblacion, "
                  "Provincia, CodigoPais, Origen, CodigoMoneda, ModalidadIVA, CodigoFPago, TipoPortes, "
                  "CuentaContable) VALUES (1, 'Talleres Norte', 'Talleres Norte SL', 'B95123451', 'Calle Mayor 7', "
                  "'48001', 'Bilbao', 'Bizkaia', 'ES', 'Nacional', 1, 'Normal+Rgo', 1, 'Pagados', '4300001')",
                  "INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida, TipoIVA) VALUES ('BRI-50', 'Brida DN50', "
                  "'UD', 1)"})
                if (!c || !c->Exec(QLatin1String(sql)).Ok())
                    throw std::runtime_error("no se pueden escribir los maestros");
            // A hundred articles like it, so that no article's own stock
            // history grows with the note.
            for (int a = 0; a < kArticulos; ++a)
                if (!c->Exec(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, UnidadMedida, TipoIVA) "
                                            "VALUES (?, ?, 'UD', 1)"),
                             {Articulo(a), QStringLiteral("Brida %1").arg(a)})
                         .Ok())
                    throw std::runtime_error("no se pueden escribir los artículos");

            QWidget* abierto = nullptr;
            ModuloDatos->LlamarPrograma(QStringLiteral("TfFACTALBA"), abierto, QStringLiteral("fFACTALBA"), QString());
            auto* nota = qobject_cast<TfFACTALBA*>(abierto);
            if (!nota)
                throw std::runtime_error("no se abre la introducción de albaranes");
            nota->window()->show();
            nota->window()->activateWindow();
            QApplication::setActiveWindow(nota->window());
            Procesar();
            TCuenta nada;
            Tecla(nada, Qt::Key_F5);
            QTest::mouseClick(nota->EditCodigoCliente, Qt::LeftButton, {}, QPoint(8, nota->EditCodigoCliente->height() / 2));
            Procesar();
            Teclear(nada, QStringLiteral("1"));
            QTest::mouseClick(nota->pbConforme, Qt::LeftButton);
            Procesar();
            const int numero = nota->NumeroAlbaranActual();
            if (numero <= 0)
                throw std::runtime_error("la nota no se graba");
            TZRBDBGrid* rejilla = nota->Rejilla;
            for (int i = 0; i < 30 && !rejilla->Dentro(); ++i)
                Tecla(nada, Qt::Key_Tab);
            if (!rejilla->Dentro())
                throw std::runtime_error("el tabulador no llega a las líneas");

            TTramo primeras, ultimas, todas;
            std::vector<TTramo> centenas((kLineasBench + kTramo - 1) / kTramo);
            double cantidad = 0;
            for (int l = 1; l <= kLineasBench; ++l) {
                if (nota->Table2->State() != fw::dataset::TDataSetState::dsInsert)
                    throw std::runtime_error("la línea " + std::to_string(l) + " no empieza");
                TTramo linea;
                const QString q = QString::number(l % 9 + 1);
                cantidad += l % 9 + 1;
                Teclear(linea.Teclas, Articulo(l));
                for (int t = 0; t < 3; ++t)
                    Tecla(linea.Tabs, Qt::Key_Tab);
                Teclear(linea.Teclas, q);
                Tecla(linea.Tabs, Qt::Key_Tab);
                Teclear(linea.Teclas, QStringLiteral("12,5"));
                Tecla(linea.Tabs, Qt::Key_Tab);
                Teclear(linea.Teclas, QStringLiteral("10"));
                Tecla(linea.Escritas, Qt::Key_Down);
                // A row written and left: the down arrow again starts the next.
                if (nota->Table2->State() != fw::dataset::TDataSetState::dsInsert)
                    Tecla(linea.Tabs, Qt::Key_Down);
                centenas[static_cast<size_t>((l - 1) / kTramo)].Sumar(linea);
                for (TTramo* t : {&todas, l <= kTramo ? &primeras : nullptr, l > kLineasBench - kTramo ? &ultimas : nullptr})
                    if (t)
                        t->Sumar(linea);
            }
            Tecla(nada, Qt::Key_Escape);
            std::printf("motor %s: %d líneas tecleadas en el albarán %d\n", pg ? "PostgreSQL" : "SQLite", kLineasBench,
                        numero);
            Imprimir("líneas 1 a 100", primeras);
            Imprimir("líneas 901 a 1.000", ultimas);
            Imprimir("todas", todas);
            // Hundred by hundred: the first lines fill the grid's visible
            // rows (each key paints more of them), after that the figures
            // are those of the note's size alone.
            for (size_t i = 0; i < centenas.size(); ++i) {
                const std::string que = "  " + std::to_string(i * kTramo + 1) + "-" + std::to_string((i + 1) * kTramo);
                Imprimir(que.c_str(), centenas[i]);
            }
            double guardada = 0;
            int filas = 0;
            c->ReadRows(QStringLiteral("SELECT COUNT(*), SUM(Cantidad) FROM LALBARAN WHERE NumeroAlbaran = ? AND "
                                       "CodigoArticulo LIKE 'BR%' AND Precio = 12.5 AND Dto1 = 10"),
                        {numero}, 2, [&](const QVariant* v) {
                            filas = v[0].toInt();
                            guardada = v[1].toDouble();
                        });
            if (filas != kLineasBench || guardada != cantidad) {
                std::fprintf(stderr, "bench_tecleoalbaranes: %d líneas guardadas (cantidad %g), no %d (%g)\n", filas,
                             guardada, kLineasBench, cantidad);
                resultado = 1;
            }
            nota->close();
            Procesar();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_tecleoalbaranes: %s\n", e.what());
            resultado = 1;
        }
    }
    if (pg) {
        fw::db::TDbConnection general(servidor, QString());
        for (const QString& base :
             {AliasBaseDatosGeneral(), AliasBaseDatosModelo(), AliasBaseDatosModelo() + QLatin1Char('1')})
            if (general.DatabaseExists(base))
                general.DropDatabase(base);
        RestablecerAliasBasesDatos();
    }
    return resultado;
}
