// The rows a keyed dataset holds in the engine's types: each value reads
// back as the QVariant the dataset's fields expect, and rearranging the rows
// (as a window moving block by block does) keeps every row's values.
#include "platform/dataset/AlmacenFilas.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using fw::dataset::TAlmacenFilas;
using fw::dataset::TFila;

// A block of N rows: (number i as int, "T<i>", i / 2.0, the series "S0").
TAlmacenFilas BloqueAlmacen(int Desde, int N)
{
    TAlmacenFilas a;
    a.EmpezarBloque(4, N);
    for (int i = Desde; i < Desde + N; ++i) {
        a.AnadirEntero(i);
        const QByteArray texto = "T" + QByteArray::number(i);
        a.AnadirTexto(texto.constData(), static_cast<int>(texto.size()));
        a.AnadirReal(i / 2.0);
        a.AnadirTexto("S0", 2);
        a.TerminarFila();
    }
    return a;
}

QList<int> NumerosAlmacen(const TAlmacenFilas& A)
{
    QList<int> r;
    for (int i = 0; i < A.size(); ++i)
        r << A.Valor(i, 0).toInt();
    return r;
}

TEST(AlmacenFilas, CadaValorSeLeeConElTipoDelCampo)
{
    TAlmacenFilas a;
    a.EmpezarBloque(7, 1);
    a.AnadirEntero(42);
    a.AnadirEnteroLargo(5000000000LL);
    a.AnadirReal(1.25);
    a.AnadirTexto("año", 4);
    a.AnadirTexto("", 0);
    a.AnadirNulo();
    a.AnadirValor(QVariant(QDate(2026, 12, 15)));
    a.TerminarFila();

    const TFila f = a.Fila(0);
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(f.at(0).typeId(), QMetaType::Int);
    EXPECT_EQ(f.at(0).toInt(), 42);
    EXPECT_EQ(f.at(1).typeId(), QMetaType::LongLong);
    EXPECT_EQ(f.at(1).toLongLong(), 5000000000LL);
    EXPECT_EQ(f.at(2).typeId(), QMetaType::Double);
    EXPECT_EQ(f.at(2).toDouble(), 1.25);
    EXPECT_EQ(f.at(3).toString(), QStringLiteral("año"));
    // An empty text is a text, not a null.
    EXPECT_EQ(f.at(4).typeId(), QMetaType::QString);
    EXPECT_FALSE(f.at(4).isNull());
    EXPECT_TRUE(f.at(4).toString().isEmpty());
    EXPECT_FALSE(f.at(5).isValid());
    EXPECT_EQ(f.at(6).toDate(), QDate(2026, 12, 15));
    // Out of range reads as null.
    EXPECT_FALSE(a.Valor(0, 7).isValid());
    EXPECT_FALSE(a.Valor(1, 0).isValid());
    EXPECT_TRUE(a.Fila(3).isEmpty());
}

TEST(AlmacenFilas, UnaFilaIncompletaSeCompletaConNulos)
{
    TAlmacenFilas a;
    a.EmpezarBloque(3);
    a.AnadirEntero(1);
    a.TerminarFila();
    const TFila f = a.Fila(0);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f.at(0).toInt(), 1);
    EXPECT_FALSE(f.at(1).isValid());
    EXPECT_FALSE(f.at(2).isValid());
}

TEST(AlmacenFilas, UnTextoRepetidoDeUnaColumnaComparteLaCadena)
{
    const TAlmacenFilas a = BloqueAlmacen(0, 3);
    const QString s0 = a.Valor(0, 3).toString();
    const QString s2 = a.Valor(2, 3).toString();
    EXPECT_EQ(s2, QStringLiteral("S0"));
    EXPECT_EQ(s0.constData(), s2.constData());
    // Distinct texts of the same column are their own.
    EXPECT_EQ(a.Valor(0, 1).toString(), QStringLiteral("T0"));
    EXPECT_EQ(a.Valor(2, 1).toString(), QStringLiteral("T2"));
    EXPECT_EQ(a.Valor(0, 1).toString(), QStringLiteral("T0"));
}

TEST(AlmacenFilas, LaVentanaSeMueveSinCambiarLosValores)
{
    TAlmacenFilas a = BloqueAlmacen(10, 3);
    a.Anexar(BloqueAlmacen(13, 2));
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{10, 11, 12, 13, 14}));
    TAlmacenFilas antes = BloqueAlmacen(7, 3);
    antes.Invertir();
    EXPECT_EQ(NumerosAlmacen(antes), (QList<int>{9, 8, 7}));
    antes.Invertir();
    a.Anteponer(antes);
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{7, 8, 9, 10, 11, 12, 13, 14}));

    // A copy keeps its rows whatever the original does afterwards.
    const TAlmacenFilas copia = a;
    a.QuitarPrimeras(2);
    a.QuitarUltimas(3);
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{9, 10, 11}));
    a.QuitarFila(1);
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{9, 11}));
    a.Reemplazar(0, TFila{QVariant(99), QVariant(QStringLiteral("nuevo")), QVariant(), QVariant()});
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{99, 11}));
    EXPECT_EQ(a.Valor(0, 1).toString(), QStringLiteral("nuevo"));
    EXPECT_EQ(a.Fila(1), copia.Fila(4));
    EXPECT_EQ(copia.size(), 8);
    EXPECT_EQ(copia.Valor(2, 1).toString(), QStringLiteral("T9"));
    EXPECT_EQ(copia.Valor(7, 2).toDouble(), 7.0);

    // Removing more than there is empties the rows.
    a.QuitarPrimeras(10);
    EXPECT_TRUE(a.isEmpty());
    a.clear();
    EXPECT_EQ(a.size(), 0);
}

} // namespace

// The current row refilled in place, row after row, is each time what Fila
// gives (type and value, texts repeated, growing, shrinking, beyond ASCII,
// empty or null, long enough for the sixteen-at-a-time path); a copy of it
// taken before a move keeps the values it had.
TEST(AlmacenFilas, LaFilaRellenadaEnSuSitioEsLaFilaYUnaCopiaGuardadaNoCambia)
{
    const QList<const char*> textos{"S1",
                                    "S1",
                                    "una línea larga de más de dieciséis",
                                    "una linea larga de mas de dieciseis bytes",
                                    "abcdefghijklmnopqrstuvwxyzñ",
                                    "",
                                    nullptr,
                                    "corto",
                                    "corto",
                                    "S1"};
    TAlmacenFilas a;
    a.EmpezarBloque(4, static_cast<int>(textos.size()));
    for (int i = 0; i < textos.size(); ++i) {
        if (textos[i])
            a.AnadirTexto(textos[i], static_cast<int>(qstrlen(textos[i])));
        else
            a.AnadirNulo();
        a.AnadirTexto("S0", 2);
        if (i % 3 == 0)
            a.AnadirNulo();
        else
            a.AnadirEntero(i);
        a.AnadirReal(i / 4.0);
        a.TerminarFila();
    }
    TFila actual;
    QList<TFila> copias;
    for (const int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 2, 0}) {
        SCOPED_TRACE(i);
        a.LlenarFila(i, actual);
        const TFila esperada = a.Fila(i);
        ASSERT_EQ(actual.size(), esperada.size());
        for (int c = 0; c < esperada.size(); ++c) {
            EXPECT_EQ(actual.at(c).typeId(), esperada.at(c).typeId()) << c;
            EXPECT_EQ(actual.at(c).isNull(), esperada.at(c).isNull()) << c;
            EXPECT_EQ(actual.at(c), esperada.at(c)) << c;
        }
        copias << actual;
        // A copy of one value held on its own, as a field's reader may.
        copias << TFila{QVariant(actual.at(0).toString())};
    }
    int k = 0;
    for (const int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 2, 0}) {
        EXPECT_EQ(copias[k], a.Fila(i)) << i;
        EXPECT_EQ(copias[k + 1].at(0).toString(), a.Fila(i).at(0).toString()) << i;
        k += 2;
    }
    a.LlenarFila(99, actual);
    EXPECT_TRUE(actual.isEmpty());
}

// A row held by reference reads as the row it was, after the store has let
// its block go and taken others; a date kept as its day and time reads as
// the QDateTime they make and in place as that day and time.
TEST(AlmacenFilas, LaFilaRetenidaSigueSiendoLaSuyaYLaFechaGuardadaComoDiaYHora)
{
    const QDateTime fecha(QDate(2026, 3, 4), QTime(5, 6, 7, 8));
    TAlmacenFilas a = BloqueAlmacen(0, 3);
    TAlmacenFilas b;
    b.EmpezarBloque(2, 1);
    b.AnadirFechaHora(fecha.date().toJulianDay(), fecha.time().msecsSinceStartOfDay());
    b.AnadirTexto("x", 1);
    b.TerminarFila();
    a.Anexar(b);
    fw::dataset::TFilaRetenida segunda, fechada;
    ASSERT_TRUE(a.Retener(1, segunda));
    ASSERT_TRUE(a.Retener(3, fechada));
    const TFila esperada = a.Fila(1);
    a.QuitarPrimeras(3);
    a.Anexar(BloqueAlmacen(10, 2));
    a.QuitarPrimeras(1);
    TFila fila;
    segunda.Llenar(fila);
    EXPECT_EQ(fila, esperada);
    fw::dataset::TValorEnSitio en;
    ASSERT_TRUE(segunda.ValorEnSitio(1, en));
    EXPECT_EQ(QByteArray(en.Utf8, en.Bytes), "T1");
    fechada.Llenar(fila);
    ASSERT_EQ(fila.size(), 2);
    EXPECT_EQ(fila.at(0).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(fila.at(0).toDateTime(), fecha);
    ASSERT_TRUE(fechada.ValorEnSitio(0, en));
    EXPECT_EQ(en.Clase, fw::dataset::TValorEnSitio::TClase::FechaHora);
    EXPECT_EQ(QDateTime(QDate::fromJulianDay(en.Entero), QTime::fromMSecsSinceStartOfDay(en.MsDia)), fecha);
    double numero = 0;
    EXPECT_FALSE(b.NumeroEnSitio(0, 0, numero)); // a date is not a number in place
    EXPECT_FALSE(a.Retener(99, segunda));
    EXPECT_FALSE(segunda.Valida());
}

// A block read after another one was let go takes its arrays (the same text
// buffer), with none of its values; a block a row is still held from is
// never taken, however many blocks are read meanwhile.
TEST(AlmacenFilas, UnBloqueNuevoTomaLosArraysDeUnoSoltadoNuncaLosDeUnoRetenido)
{
    const auto bloque = [](const char* Serie, int Desde) {
        TAlmacenFilas a;
        a.EmpezarBloque(2, 4);
        for (int i = Desde; i < Desde + 4; ++i) {
            a.AnadirTexto(Serie, 4);
            a.AnadirEntero(i);
            a.TerminarFila();
        }
        return a;
    };
    const auto textoEn = [](const TAlmacenFilas& A, int Fila) {
        const char* utf8 = nullptr;
        int bytes = 0;
        EXPECT_TRUE(A.TextoEnSitio(Fila, 0, utf8, bytes));
        return utf8;
    };
    TAlmacenFilas primero = bloque("S001", 1);
    EXPECT_EQ(primero.Valor(0, 0).toString(), QStringLiteral("S001")); // its column's text made once
    const char* soltado = textoEn(primero, 0);
    primero.clear();
    const TAlmacenFilas segundo = bloque("S002", 10);
    EXPECT_EQ(textoEn(segundo, 0), soltado);
    EXPECT_EQ(segundo.Fila(3), (TFila{QStringLiteral("S002"), 13}));
    EXPECT_EQ(segundo.Valor(0, 0).toString(), QStringLiteral("S002"));

    TAlmacenFilas retenido = bloque("S003", 20);
    fw::dataset::TFilaRetenida fila;
    ASSERT_TRUE(retenido.Retener(2, fila));
    const char* guardado = textoEn(retenido, 0);
    retenido.clear();
    for (int i = 0; i < 8; ++i) {
        TAlmacenFilas otro = bloque("S004", 30 + i);
        EXPECT_NE(textoEn(otro, 0), guardado);
    }
    TFila valores;
    fila.Llenar(valores);
    EXPECT_EQ(valores, (TFila{QStringLiteral("S003"), 22}));
}

// A row written in place, its cells by column in any order, reads as the
// same row added value by value; a cell not written reads as null.
TEST(AlmacenFilas, LaFilaEscritaEnSuSitioEsLaMismaQueAnadidaValorAValor)
{
    TAlmacenFilas a;
    a.EmpezarBloque(8, 2);
    a.AnadirEntero(42);
    a.AnadirEnteroLargo(5000000000LL);
    a.AnadirReal(1.25);
    a.AnadirTexto("año", 4);
    a.AnadirTexto("", 0);
    a.AnadirNulo();
    a.AnadirValor(QVariant(QDate(2026, 12, 15)));
    a.AnadirFechaHora(QDate(2026, 12, 16).toJulianDay(), 3600000);
    a.TerminarFila();
    a.AbrirFila();
    a.PonerFechaHora(7, QDate(2026, 12, 16).toJulianDay(), 3600000);
    a.PonerTexto(3, "año", 4);
    a.PonerValor(6, QVariant(QDate(2026, 12, 15)));
    a.PonerReal(2, 1.25);
    a.PonerEnteroLargo(1, 5000000000LL);
    a.PonerEntero(0, 42);
    a.PonerTexto(4, "", 0);
    a.PonerValor(5, QVariant()); // an invalid value leaves the cell null
    a.CerrarFila();
    ASSERT_EQ(a.size(), 2);
    const TFila uno = a.Fila(0);
    const TFila otro = a.Fila(1);
    ASSERT_EQ(otro.size(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(otro.at(c).typeId(), uno.at(c).typeId()) << c;
        EXPECT_EQ(otro.at(c), uno.at(c)) << c;
        EXPECT_EQ(otro.at(c).isNull(), uno.at(c).isNull()) << c;
    }
    EXPECT_TRUE(otro.at(5).isNull());
    EXPECT_FALSE(otro.at(4).isNull()); // an empty text is not null
}

// A block begun without a count of rows (a read of every row) goes on in
// new blocks as each fills, the last ones large enough to live in memory of
// their own: the rows, written in place with texts longer
// than the room first made for them and some cells left null, read back
// whole in order, a row held from the first block stays its own, and rows
// dropped from the front or added after keep the others.
TEST(AlmacenFilas, UnaLecturaSinCuentaDeFilasSeGuardaEnBloquesEncadenados)
{
    constexpr int kFilas = 40000; // the last blocks of 1.5 MiB of cells and more
    const auto texto = [](int I) { return QByteArray(I % 50, 'x') + QByteArray::number(I); };
    TAlmacenFilas a;
    a.EmpezarBloque(3, 0);
    for (int i = 0; i < kFilas; ++i) {
        a.AbrirFila();
        a.PonerEntero(0, i);
        const QByteArray t = texto(i);
        a.PonerTexto(1, t.constData(), static_cast<int>(t.size()));
        if (i % 7 != 0)
            a.PonerReal(2, i / 4.0);
        a.CerrarFila();
    }
    ASSERT_EQ(a.size(), kFilas);
    fw::dataset::TFilaRetenida primera;
    ASSERT_TRUE(a.Retener(5, primera));
    for (int i = 0; i < kFilas; ++i) {
        SCOPED_TRACE(i);
        const char* utf8 = nullptr;
        int bytes = 0;
        ASSERT_TRUE(a.TextoEnSitio(i, 1, utf8, bytes));
        ASSERT_EQ(QByteArray(utf8, bytes), texto(i));
        ASSERT_EQ(a.Valor(i, 0).toInt(), i);
        if (i % 7 == 0)
            ASSERT_TRUE(a.Valor(i, 2).isNull());
        else
            ASSERT_EQ(a.Valor(i, 2).toDouble(), i / 4.0);
    }
    fw::dataset::TFilaRetenida ultima;
    ASSERT_TRUE(a.Retener(kFilas - 1, ultima));
    a.QuitarPrimeras(kFilas - 2);
    a.Anexar(BloqueAlmacen(kFilas, 2));
    EXPECT_EQ(NumerosAlmacen(a), (QList<int>{kFilas - 2, kFilas - 1, kFilas, kFilas + 1}));
    TFila fila;
    primera.Llenar(fila);
    EXPECT_EQ(fila, (TFila{5, QString::fromLatin1(texto(5)), 5 / 4.0}));
    ultima.Llenar(fila);
    EXPECT_EQ(fila.at(0), QVariant(kFilas - 1));
}

// The walk over a number column stops at the first row whose cell is the
// number sought or not a number at all (which the caller must look at), and
// at the end of the range when there is none.
TEST(AlmacenFilas, ElPasoPorUnaColumnaDeNumerosSeParaDondeNoEsOtroNumero)
{
    TAlmacenFilas a = BloqueAlmacen(0, 10); // column 0: 0..9, column 2: i / 2
    EXPECT_EQ(a.PrimeraNoDistinta(0, 10, 0, 7.0), 7);
    EXPECT_EQ(a.PrimeraNoDistinta(8, 10, 0, 7.0), 10);
    EXPECT_EQ(a.PrimeraNoDistinta(0, 10, 2, 2.5), 5);
    EXPECT_EQ(a.PrimeraNoDistinta(0, 4, 0, 7.0), 4);
    EXPECT_EQ(a.PrimeraNoDistinta(-3, 50, 0, 9.0), 9); // the range kept within the rows
    EXPECT_EQ(a.PrimeraNoDistinta(0, 10, 1, 3.0), 0); // a text: the caller decides
    EXPECT_EQ(a.PrimeraNoDistinta(0, 10, 9, 3.0), 0); // no such column
    TAlmacenFilas nulos;
    nulos.EmpezarBloque(1, 2);
    nulos.AnadirEntero(1);
    nulos.TerminarFila();
    nulos.AnadirNulo();
    nulos.TerminarFila();
    EXPECT_EQ(nulos.PrimeraNoDistinta(0, 2, 0, 5.0), 1);

    // Rows of several blocks (appended, put before, one of fewer columns),
    // each found where it lies.
    TAlmacenFilas varios = BloqueAlmacen(10, 3);
    varios.Anexar(BloqueAlmacen(20, 3));
    varios.Anteponer(BloqueAlmacen(0, 3));
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, 0, 21.0), 7);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, 0, 11.0), 4);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, 0, 2.0), 2);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, 0, 15.0), 9);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, 2, 10.5), 7); // reals: 21 / 2
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 9, -1, 1.0), 0); // no such column
    TAlmacenFilas estrecho;
    estrecho.EmpezarBloque(1, 1);
    estrecho.AnadirEntero(99);
    estrecho.TerminarFila();
    varios.Anexar(estrecho);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 10, 0, 99.0), 9);
    EXPECT_EQ(varios.PrimeraNoDistinta(0, 10, 2, 99.0), 9); // the block lacks the column

    // Whole numbers compared as their doubles: a number with decimals never
    // matches a whole one, and beyond 2^53 (where doubles skip whole
    // numbers) a cell matches the number its double rounds to.
    TAlmacenFilas grandes;
    grandes.EmpezarBloque(1, 4);
    for (const qlonglong n : {qlonglong(-3), qlonglong(7), (qlonglong(1) << 53) + 1, (qlonglong(1) << 53) - 1}) {
        grandes.AnadirEnteroLargo(n);
        grandes.TerminarFila();
    }
    EXPECT_EQ(grandes.PrimeraNoDistinta(0, 4, 0, -3.0), 0);
    EXPECT_EQ(grandes.PrimeraNoDistinta(0, 4, 0, 7.5), 4);
    EXPECT_EQ(grandes.PrimeraNoDistinta(0, 4, 0, 9007199254740992.0), 2);
    EXPECT_EQ(grandes.PrimeraNoDistinta(0, 4, 0, 9007199254740991.0), 3);
    EXPECT_EQ(grandes.PrimeraNoDistinta(0, 4, 0, std::nan("")), 4);
}

namespace {

// A block's texts: every length (the short copies by overlapping moves, the
// long ones whole), written one after another into a buffer that starts
// empty and grows, read back where each was put; a copy and a move keep them.
TEST(AlmacenFilas, LosTextosDeUnBloqueSeGuardanUnoTrasOtroSeaCualSeaSuLargo)
{
    fw::db::TTextosCeldas textos;
    EXPECT_NE(textos.data(), nullptr); // an empty buffer still has a start
    EXPECT_EQ(textos.size(), 0u);
    std::string esperado;
    QList<std::pair<size_t, size_t>> puestos;
    for (size_t largo = 0; largo <= 40; ++largo) {
        std::string texto;
        for (size_t k = 0; k < largo; ++k)
            texto.push_back(static_cast<char>('a' + (k * 7 + largo) % 26));
        puestos.append({textos.size(), largo});
        textos.append(texto.data(), texto.size());
        esperado += texto;
    }
    ASSERT_EQ(textos.size(), esperado.size());
    EXPECT_EQ(std::string(textos.data(), textos.size()), esperado);
    for (const auto& [inicio, largo] : puestos)
        EXPECT_EQ(std::string(textos.data() + inicio, largo), esperado.substr(inicio, largo)) << largo;

    const fw::db::TTextosCeldas copia = textos;
    fw::db::TTextosCeldas movido = std::move(textos);
    EXPECT_EQ(std::string(copia.data(), copia.size()), esperado);
    EXPECT_EQ(std::string(movido.data(), movido.size()), esperado);
    const size_t capacidad = movido.capacity();
    movido.clear();
    EXPECT_EQ(movido.size(), 0u);
    EXPECT_EQ(movido.capacity(), capacidad); // the room is kept for the next block
}

} // namespace

// Rows opened at once read as null where nothing was written, also in a
// block that takes the arrays of one just let go whose cells were all
// written (numbers, reals, texts).
TEST(AlmacenFilas, LasFilasAbiertasDeUnGolpeSonNulasDondeNoSeEscribe)
{
    constexpr int kColumnas = 5, kFilas = 3;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        TAlmacenFilas a;
        a.EmpezarBloque(kColumnas, kFilas);
        fw::db::TCeldaFila* celdas = a.AbrirFilas(kFilas);
        ASSERT_NE(celdas, nullptr);
        for (int f = 0; f < kFilas; ++f)
            for (int c = 0; c < kColumnas; ++c) {
                const fw::db::TCeldaFila& celda = celdas[f * kColumnas + c];
                EXPECT_EQ(celda.Clase, fw::db::TClaseCelda::Nulo);
                EXPECT_EQ(celda.Bytes, 0);
                EXPECT_EQ(celda.Entero, 0);
            }
        // The first round writes every cell; the second only the middle row's first.
        for (int f = 0; f < kFilas; ++f)
            for (int c = 0; c < kColumnas; ++c) {
                if (vuelta == 1 && (f != 1 || c != 0))
                    continue;
                fw::db::TCeldaFila& celda = celdas[f * kColumnas + c];
                celda = fw::db::TCeldaFila::DeEntero(c % 2 ? fw::db::TClaseCelda::EnteroLargo
                                                           : fw::db::TClaseCelda::Real,
                                                     -1);
                celda.Bytes = 77;
            }
        a.CerrarFilas(kFilas);
        ASSERT_EQ(a.size(), kFilas);
        for (int f = 0; f < kFilas; ++f)
            for (int c = 0; c < kColumnas; ++c)
                EXPECT_EQ(a.Valor(f, c).isNull(), vuelta == 1 && (f != 1 || c != 0)) << vuelta << ' ' << f << ' ' << c;
    }
}

namespace {

// A cell of the key column of the walk's test rows, of every kind a key
// column may hold: whole numbers within and beyond 32 bits (the smallest
// 32-bit one among them), reals with and without a fraction, a negative
// zero, a NaN, a null, a text and a value kept apart.
struct TCeldaClave {
    enum class TClase { Entero, EnteroLargo, Real, Nulo, Texto, Fecha } Clase;
    double Numero = 0;
};

const std::vector<TCeldaClave>& CeldasClave()
{
    using C = TCeldaClave::TClase;
    static const std::vector<TCeldaClave> celdas = {
        {C::Entero, 3},          {C::Entero, -7},        {C::Entero, 2147483647}, {C::Entero, -2147483648.0},
        {C::EnteroLargo, 12},    {C::EnteroLargo, 1099511627776.0}, {C::EnteroLargo, -2147483649.0},
        {C::Real, 5},            {C::Real, 5.5},         {C::Real, -0.0},         {C::Real, std::nan("")},
        {C::Real, 3e9},          {C::Nulo, 0},           {C::Texto, 7},           {C::Fecha, 0},
        {C::Entero, 9},          {C::Entero, 3},         {C::Real, 12},           {C::Entero, 0},
    };
    return celdas;
}

// N rows of two columns, (key cell k % the kinds above, k) for k from
// Desde, written value by value (TerminarFila) or, when Juntas, as a
// session writes a result (AbrirFilas / CerrarFilas; the kinds kept apart
// go as nulls there); the references keep column Clave's numbers (-1: none).
TAlmacenFilas FilasClave(int Desde, int N, int Clave, bool Juntas)
{
    using C = TCeldaClave::TClase;
    using fw::db::TCeldaFila;
    using fw::db::TClaseCelda;
    TAlmacenFilas a;
    a.FijarColumnaClave(Clave);
    a.EmpezarBloque(2, N);
    TCeldaFila* celdas = Juntas ? a.AbrirFilas(N) : nullptr;
    for (int k = Desde; k < Desde + N; ++k) {
        const TCeldaClave& c = CeldasClave()[static_cast<size_t>(k) % CeldasClave().size()];
        if (Juntas) {
            TCeldaFila* fila = celdas + 2 * (k - Desde);
            switch (c.Clase) {
            case C::Entero:
                fila[0] = TCeldaFila::DeEntero(TClaseCelda::Entero, static_cast<qlonglong>(c.Numero));
                break;
            case C::EnteroLargo:
                fila[0] = TCeldaFila::DeEntero(TClaseCelda::EnteroLargo, static_cast<qlonglong>(c.Numero));
                break;
            case C::Real:
                fila[0].Clase = TClaseCelda::Real;
                fila[0].Real = c.Numero;
                break;
            default:
                break;
            }
            fila[1] = TCeldaFila::DeEntero(TClaseCelda::Entero, k);
            continue;
        }
        switch (c.Clase) {
        case C::Entero:
            a.AnadirEntero(static_cast<int>(c.Numero));
            break;
        case C::EnteroLargo:
            a.AnadirEnteroLargo(static_cast<qlonglong>(c.Numero));
            break;
        case C::Real:
            a.AnadirReal(c.Numero);
            break;
        case C::Nulo:
            a.AnadirNulo();
            break;
        case C::Texto:
            a.AnadirTexto("7", 1);
            break;
        case C::Fecha:
            a.AnadirValor(QVariant(QDate(2026, 12, 17)));
            break;
        }
        a.AnadirEntero(k);
        a.TerminarFila();
    }
    if (Juntas)
        a.CerrarFilas(N);
    return a;
}

// Every row a walk can start from and end at, for every number sought:
// the store whose references keep the key column's numbers answers as the
// walk over the cells (a store without that column), on both columns.
void MismoPaso(const TAlmacenFilas& ConClave, const TAlmacenFilas& SinClave)
{
    ASSERT_EQ(ConClave.size(), SinClave.size());
    const int n = static_cast<int>(SinClave.size());
    const double buscados[] = {3, -7, 5, 5.5, 12, 0, -0.0, 9, 7, 2147483647, -2147483648.0, -2147483647,
                               1099511627776.0, -2147483649.0, 3e9, 1, 9007199254740993.0, std::nan("")};
    for (const int columna : {0, 1})
        for (const double buscado : buscados)
            for (int desde = 0; desde <= n; desde += (desde < 8 ? 1 : 5))
                for (const int hasta : {desde, desde + 1, desde + 3, desde + 4, desde + 9, n}) {
                    SCOPED_TRACE(testing::Message() << "columna " << columna << " buscado " << buscado << " desde "
                                                    << desde << " hasta " << hasta);
                    ASSERT_EQ(ConClave.PrimeraNoDistinta(desde, hasta, columna, buscado),
                              SinClave.PrimeraNoDistinta(desde, hasta, columna, buscado));
                }
}

} // namespace

// A store told its key column keeps each row's whole number of it beside the
// row's reference, and its walk for a number of that column passes rows over
// by their references: the answers are those of the walk over the cells,
// for rows written either way, and after appending rows of a store with
// another key column, putting rows before, reversing, dropping and replacing.
TEST(AlmacenFilas, ElPasoPorLosNumerosDeLaColumnaClaveDaLoQueElPasoPorLasCeldas)
{
    for (const bool juntas : {false, true}) {
        SCOPED_TRACE(juntas);
        TAlmacenFilas conClave = FilasClave(0, 45, 0, juntas);
        TAlmacenFilas sinClave = FilasClave(0, 45, -1, juntas);
        EXPECT_EQ(conClave.ColumnaClave(), 0);
        EXPECT_EQ(conClave.PrimeraNoDistinta(0, 45, 0, 12.0), 4);
        EXPECT_EQ(conClave.PrimeraNoDistinta(5, 45, 0, 12.0), 12); // the null row: the caller looks
        EXPECT_EQ(conClave.PrimeraNoDistinta(0, 45, 0, 2147483647.0), 2);
        MismoPaso(conClave, sinClave);

        // Rows of a store that keeps another column's numbers, and of one
        // that keeps the same column's.
        conClave.Anexar(FilasClave(45, 13, 1, juntas));
        sinClave.Anexar(FilasClave(45, 13, -1, juntas));
        conClave.Anteponer(FilasClave(100, 11, 0, juntas));
        sinClave.Anteponer(FilasClave(100, 11, -1, juntas));
        EXPECT_EQ(conClave.ColumnaClave(), 0);
        MismoPaso(conClave, sinClave);
        conClave.Invertir();
        sinClave.Invertir();
        conClave.QuitarPrimeras(3);
        sinClave.QuitarPrimeras(3);
        const TFila nueva{QVariant(qlonglong(5)), QVariant(-1)};
        conClave.Reemplazar(6, nueva);
        sinClave.Reemplazar(6, nueva);
        MismoPaso(conClave, sinClave);
        // An empty store takes the column of the rows it is given.
        TAlmacenFilas vacio;
        vacio.Anexar(conClave);
        EXPECT_EQ(vacio.ColumnaClave(), 0);
        MismoPaso(vacio, sinClave);
    }
}
