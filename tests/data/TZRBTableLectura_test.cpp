// The values the keyed table hands over for each kind of column, as read
// from the engine of the run: every row read by a statement of the table
// (first block, next block, key search) gives the same kinds, nulls read
// as null, texts kept as stored (spaces and case), integers narrowed as
// the dialect narrows them.
#include "data/TZRBTable.h"
#include "data/TZRBTable_Interno.h"
#include "platform/format/Regional.h"
#include "platform/report/Report.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using fw::db::TColumnKind;

namespace {

class TablaLectura : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE LECT (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Texto "
                 + Tipo(TColumnKind::Text, 20) + ", Corto " + Tipo(TColumnKind::SmallInt) + ", Largo "
                 + Tipo(TColumnKind::BigInt) + ", Importe " + Tipo(TColumnKind::Decimal, 12, 2) + ", Flota "
                 + Tipo(TColumnKind::Float) + ", Fecha " + Tipo(TColumnKind::DateTime)
                 + ", CONSTRAINT LECT_Clave1 PRIMARY KEY (Codigo))");
        Ejecutar("INSERT INTO LECT VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {1, QStringLiteral(" Ab c "), 7, Q_INT64_C(5000000000), 12.5, 0.25,
                  QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))});
        Ejecutar("INSERT INTO LECT (Codigo) VALUES (?)", {2});
        Ejecutar("INSERT INTO LECT VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {3, QString(), -3, Q_INT64_C(-1), 0, 1, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))});
    }
};

struct TValorEsperado {
    int Codigo;
    const char* Campo;
    QMetaType::Type Tipo; // UnknownType: null
    QVariant Valor;
};

TEST_F(TablaLectura, CadaClaseDeColumnaDaSuTipoDeValorEnTodosLosBloques)
{
    if (!preparado)
        GTEST_SKIP();
    const TValorEsperado casos[] = {
        {1, "Codigo", QMetaType::Int, 1},
        {1, "Texto", QMetaType::QString, QStringLiteral(" Ab c ")},
        {1, "Corto", QMetaType::Int, 7},
        {1, "Largo", QMetaType::LongLong, Q_INT64_C(5000000000)},
        {1, "Importe", QMetaType::Double, 12.5},
        {1, "Flota", QMetaType::Double, 0.25},
        {1, "Fecha", QMetaType::QDateTime, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))},
        {2, "Texto", QMetaType::UnknownType, {}},
        {2, "Corto", QMetaType::UnknownType, {}},
        {2, "Largo", QMetaType::UnknownType, {}},
        {2, "Importe", QMetaType::UnknownType, {}},
        {2, "Fecha", QMetaType::UnknownType, {}},
        {3, "Corto", QMetaType::Int, -3},
        {3, "Largo", QMetaType::LongLong, Q_INT64_C(-1)},
        {3, "Importe", QMetaType::Double, 0.0},
        {3, "Flota", QMetaType::Double, 1.0},
    };
    // Blocks of one row: the first row comes from the first block, the
    // others from the blocks after it; then the same rows by key.
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->NumRegistrosBloqueInicial = "1";
    t->NumRegistrosBloqueContiguo = "1";
    t->Open();
    const auto Comprobar = [&](const TValorEsperado& c, const char* Como) {
        const QVariant v = t->FieldByName(c.Campo)->Value();
        SCOPED_TRACE(std::string(Como) + " " + std::to_string(c.Codigo) + " " + c.Campo);
        if (c.Tipo == QMetaType::UnknownType) {
            EXPECT_TRUE(t->FieldByName(c.Campo)->IsNull());
            return;
        }
        EXPECT_EQ(v.typeId(), c.Tipo);
        EXPECT_EQ(v, c.Valor);
    };
    for (const TValorEsperado& c : casos) {
        t->First();
        while (!t->Eof() && t->FieldByName("Codigo")->AsInteger() != c.Codigo)
            t->Next();
        ASSERT_FALSE(t->Eof());
        Comprobar(c, "Next");
    }
    for (const TValorEsperado& c : casos) {
        t->First();
        ASSERT_TRUE(t->FindKey({c.Codigo}));
        Comprobar(c, "FindKey");
    }
}

// A whole amount of a decimal or real column (SQLite keeps one of a
// NUMERIC column as an integer) is a real where the table keeps it, read
// as the field's double, on every row a block hands over.
TEST_F(TablaLectura, UnImporteEnteroSeGuardaComoRealEnSuSitio)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("INSERT INTO LECT (Codigo, Importe, Flota) VALUES (?, ?, ?)", {5, 10, 3});
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->NumRegistrosBloqueInicial = "1";
    t->NumRegistrosBloqueContiguo = "1";
    t->Open();
    const QList<QPair<int, QList<double>>> casos{{3, {0, 1}}, {5, {10, 3}}};
    for (const auto& [codigo, valores] : casos) {
        ASSERT_TRUE(t->FindKey({codigo}));
        const char* campos[] = {"Importe", "Flota"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::to_string(codigo) + " " + campos[i]);
            fw::dataset::TValorEnSitio en;
            ASSERT_TRUE(t->FieldByName(campos[i])->ValorEnSitio(en));
            EXPECT_EQ(en.Clase, fw::dataset::TValorEnSitio::TClase::Real);
            EXPECT_EQ(en.Real, valores.at(i));
            const QVariant v = t->FieldByName(campos[i])->Value();
            EXPECT_EQ(v.typeId(), QMetaType::Double);
            EXPECT_EQ(v.toDouble(), valores.at(i));
        }
    }
}

// A value looked at where the table keeps it is the value the field reads,
// and a listing's texts and sums made from it are those the field's own
// texts give; while editing the row there is no such look. A date repeated
// on another row reads as the same date-time.
TEST_F(TablaLectura, ElValorEnSuSitioEsElDelCampoYElListadoImprimeLoMismo)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("INSERT INTO LECT VALUES (?, ?, ?, ?, ?, ?, ?)",
             {4, QStringLiteral("Ñandú"), 0, Q_INT64_C(7), -1234.565, 1e-7,
              QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))});
    using TClase = fw::dataset::TValorEnSitio::TClase;
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Open();
    fw::report::TQuickRep informe;
    informe.DataSet = t.get();
    fw::report::TQRBand* detalle = informe.AddBand("Detalle", fw::report::TQRBandType::Detail);
    auto* suma = detalle->Add<fw::report::TQRExpr>("Suma");
    suma->Expression = "Sum(Importe)";
    suma->Master = &informe;
    long double esperada = 0;
    int filas = 0, comoValor = 0;
    for (t->First(); !t->Eof(); t->Next(), ++filas) {
        for (fw::dataset::TField* f : t->Fields()) {
            SCOPED_TRACE(t->FieldByName("Codigo")->AsString().toStdString() + " " + f->FieldName().toStdString());
            fw::dataset::TValorEnSitio en;
            if (f->ValorEnSitio(en)) {
                switch (en.Clase) {
                case TClase::Nulo:
                    EXPECT_TRUE(f->IsNull());
                    break;
                case TClase::Entero:
                    EXPECT_EQ(en.Entero, f->Value().toLongLong());
                    break;
                case TClase::Real:
                    EXPECT_EQ(en.Real, f->Value().toDouble());
                    break;
                case TClase::Texto:
                    EXPECT_EQ(QString::fromUtf8(en.Utf8, en.Bytes), f->Value().toString());
                    break;
                case TClase::FechaHora:
                    EXPECT_EQ(QDateTime(QDate::fromJulianDay(en.Entero), QTime::fromMSecsSinceStartOfDay(en.MsDia)),
                              f->Value().toDateTime());
                    break;
                }
                // Its text is the field's own, the row of values not made.
                QString texto;
                if (fw::dataset::TField::TextoEnSitio(en, f->DataType(), texto))
                    EXPECT_EQ(texto, fw::dataset::TField::TextoDeValor(f->Value(), f->DataType()));
            } else {
                // Kept as a value (a date-time, a number the engine stored in
                // another type): not looked at in place.
                ++comoValor;
            }
            if (f->DataType() != TColumnKind::Text && f->DataType() != TColumnKind::DateTime) {
                // A number read as a whole one: the value's own, a real rounded.
                const int entero = f->AsInteger();
                const QVariant valor = f->Value();
                EXPECT_EQ(entero, f->IsNull()                           ? 0
                                  : valor.typeId() == QMetaType::Double ? int(std::llround(valor.toDouble()))
                                                                        : int(valor.toLongLong()));
            }
            for (const QString& mascara : {QString(), QStringLiteral("#,##0.00")}) {
                fw::report::TQRDBText item(detalle, "Item");
                item.DataSet = t.get();
                item.DataField = f->FieldName();
                item.Mask = mascara;
                const fw::report::TValorImpreso v = item.Valor(informe);
                const bool numero = f->DataType() != TColumnKind::Text && f->DataType() != TColumnKind::DateTime;
                EXPECT_EQ(v.EsNumero, numero && !f->IsNull());
                EXPECT_EQ(v.Texto, numero && !f->IsNull() && !mascara.isEmpty()
                                       ? fw::FormatearConPlantilla(f->AsFloat(), mascara)
                                       : f->DisplayText());
            }
        }
        suma->Acumular(informe);
        esperada += t->FieldByName("Importe")->AsFloat();
    }
    EXPECT_EQ(filas, 4);
    EXPECT_LT(comoValor, filas * 3); // most values are looked at in place
    EXPECT_EQ(suma->Valor(informe).Numero, static_cast<double>(esperada));
    t->First();
    ASSERT_TRUE(t->FindKey({4}));
    const QDateTime fecha4 = t->FieldByName("Fecha")->AsDateTime();
    ASSERT_TRUE(t->FindKey({1}));
    EXPECT_EQ(t->FieldByName("Fecha")->AsDateTime(), fecha4);
    EXPECT_EQ(fecha4, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    t->Edit();
    fw::dataset::TValorEnSitio en;
    EXPECT_FALSE(t->FieldByName("Codigo")->ValorEnSitio(en));
    t->Cancel();
    EXPECT_TRUE(t->FieldByName("Codigo")->ValorEnSitio(en));
}

// The table's current row is read into its values only when one is asked
// for; moving block after block (the rows held let go behind), reading some
// rows only in place, others through their values, a bookmark and an edit,
// every row reads as the row at its place.
TEST_F(TablaLectura, LaFilaActualSeLeeCuandoSePideYEsLaDeSuPosicion)
{
    if (!preparado)
        GTEST_SKIP();
    for (int codigo = 4; codigo <= 20; ++codigo)
        Ejecutar("INSERT INTO LECT (Codigo, Texto, Fecha) VALUES (?, ?, ?)",
                 {codigo, QStringLiteral("T%1").arg(codigo), QDateTime(QDate(2026, 1, codigo), QTime(0, 0))});
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->NumRegistrosBloqueInicial = "2";
    t->NumRegistrosBloqueContiguo = "3";
    t->Open();
    fw::dataset::TField* codigo = t->FieldByName("Codigo");
    fw::dataset::TField* texto = t->FieldByName("Texto");
    fw::dataset::TBookmark marca;
    int esperado = 1;
    for (t->First(); !t->Eof(); t->Next(), ++esperado) {
        SCOPED_TRACE(esperado);
        fw::dataset::TValorEnSitio en;
        if (esperado % 3 == 0) {
            ASSERT_TRUE(codigo->ValorEnSitio(en));
            EXPECT_EQ(en.Entero, esperado);
            continue;
        }
        if (esperado == 7)
            marca = t->GetBookmark();
        EXPECT_EQ(codigo->Value().toInt(), esperado);
        if (esperado >= 4) {
            EXPECT_EQ(texto->AsString(), QStringLiteral("T%1").arg(esperado));
            EXPECT_EQ(t->FieldByName("Fecha")->AsDateTime(), QDateTime(QDate(2026, 1, esperado), QTime(0, 0)));
            EXPECT_EQ(t->FieldByName("Fecha")->AsString(), fw::FechaRegional(QDate(2026, 1, esperado)));
        }
    }
    EXPECT_EQ(esperado, 21);
    // At the end the last row stays current: two rows back is the 18th.
    t->Prior();
    t->Prior();
    t->Edit();
    EXPECT_EQ(codigo->Value().toInt(), 18);
    EXPECT_EQ(texto->OldValue().toString(), "T18");
    t->Cancel();
    t->GotoBookmark(marca);
    EXPECT_EQ(codigo->AsInteger(), 7);
    EXPECT_EQ(texto->Value().toString(), "T7");
}

// A row sought by its key is read with the rows after it; the first move
// back reads a first block's worth before it (what a grid shows above the
// row), not the long block of a walk back, which would bring every row
// before it on a long document; the walk back on goes by long blocks and
// gives every row.
TEST_F(TablaLectura, LaPrimeraVueltaAtrasTrasBuscarUnaClaveLeeUnBloqueCorto)
{
    if (!preparado)
        GTEST_SKIP();
    for (int codigo = 4; codigo <= 30; ++codigo)
        Ejecutar("INSERT INTO LECT (Codigo, Texto) VALUES (?, ?)", {codigo, QStringLiteral("T%1").arg(codigo)});
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->NumRegistrosBloqueInicial = "2";
    t->NumRegistrosBloqueContiguo = "10";
    t->Open();
    ASSERT_TRUE(t->FindKey({25}));
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 25);
    t->Prior();
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 24);
    EXPECT_EQ(t->NumRegistrosBloque(), QStringLiteral("2"));
    QList<int> vistos;
    for (; !t->Bof(); t->Prior())
        vistos << t->FieldByName("Codigo")->AsInteger();
    EXPECT_EQ(t->NumRegistrosBloque(), QStringLiteral("10"));
    QList<int> esperados;
    for (int codigo = 24; codigo >= 1; --codigo)
        esperados << codigo;
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 1);
}

// A table showing every row reads them in one statement into a chain of
// blocks; every row reads back its own values whichever block holds it, a
// bookmark and a row held from an early block stay good, and the walk back
// crosses from block to block.
TEST_F(TablaLectura, TodasLasFilasSeLeenEnBloquesEncadenadosConSusValores)
{
    if (!preparado)
        GTEST_SKIP();
    constexpr int kUltima = 1500;
    Ejecutar("INSERT INTO LECT (Codigo, Texto, Importe) WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 "
             "FROM n WHERE i < "
             + QString::number(kUltima) + ") SELECT i, 'T' || CAST(i AS VARCHAR(10)), i * 0.5 FROM n");
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Mostrar100Percent = true;
    t->Open();
    fw::dataset::TField* codigo = t->FieldByName("Codigo");
    fw::dataset::TField* texto = t->FieldByName("Texto");
    fw::dataset::TField* importe = t->FieldByName("Importe");
    fw::dataset::TBookmark marca;
    int esperado = 1;
    for (t->First(); !t->Eof(); t->Next(), ++esperado) {
        SCOPED_TRACE(esperado);
        ASSERT_EQ(codigo->AsInteger(), esperado);
        if (esperado < 4)
            continue;
        if (esperado == 70)
            marca = t->GetBookmark();
        fw::dataset::TValorEnSitio en;
        ASSERT_TRUE(texto->ValorEnSitio(en));
        EXPECT_EQ(QByteArray(en.Utf8, en.Bytes), "T" + QByteArray::number(esperado));
        EXPECT_EQ(importe->AsFloat(), esperado * 0.5);
        if (esperado % 97 == 0)
            EXPECT_EQ(t->FieldByName("Codigo")->Value(), QVariant(esperado));
    }
    EXPECT_EQ(esperado, kUltima + 1);
    EXPECT_EQ(t->RecordCount(), kUltima);
    for (int atras = kUltima; atras > kUltima - 600; --atras) {
        t->Prior();
        ASSERT_EQ(codigo->AsInteger(), atras - 1);
    }
    t->GotoBookmark(marca);
    EXPECT_EQ(codigo->AsInteger(), 70);
    EXPECT_EQ(texto->AsString(), QStringLiteral("T70"));
    ASSERT_TRUE(t->FindKey({1200}));
    EXPECT_EQ(texto->Value().toString(), QStringLiteral("T1200"));
}

// A listing reads its rows once forward: the table holds a window of blocks
// read by key instead of every row, gives every row once and in order with
// its values, counts them by the server, lets the rows behind it go, and
// still moves back and finds a key. The report printed from it is the one
// printed from the table holding every row.
TEST_F(TablaLectura, UnaLecturaHaciaAdelanteDaCadaFilaSinRetenerlasTodas)
{
    if (!preparado)
        GTEST_SKIP();
    constexpr int kUltima = 1500;
    Ejecutar("INSERT INTO LECT (Codigo, Texto, Importe) WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 "
             "FROM n WHERE i < "
             + QString::number(kUltima) + ") SELECT i, 'T' || CAST(i AS VARCHAR(10)), i * 0.25 FROM n");
    const auto abrir = [&](bool HaciaAdelante) {
        auto t = std::make_unique<TZRBTable>();
        t->SetConnection(servicios->Database());
        t->SetTableName("LECT");
        t->Mostrar100Percent = true; // what a listing asks for; forward reading goes first
        t->LecturaHaciaAdelante = HaciaAdelante;
        t->NumRegistrosBloqueContiguo = "100";
        t->Traza = true;
        t->Open();
        return t;
    };
    auto t = abrir(true);
    fw::dataset::TField* codigo = t->FieldByName("Codigo");
    fw::dataset::TField* texto = t->FieldByName("Texto");
    fw::dataset::TField* importe = t->FieldByName("Importe");
    int esperado = 1;
    for (t->First(); !t->Eof(); t->Next(), ++esperado) {
        SCOPED_TRACE(esperado);
        ASSERT_EQ(codigo->AsInteger(), esperado);
        if (esperado < 4)
            continue;
        EXPECT_EQ(texto->AsString(), QStringLiteral("T") + QString::number(esperado));
        EXPECT_EQ(importe->AsFloat(), esperado * 0.25);
    }
    EXPECT_EQ(esperado, kUltima + 1);
    // Blocks of 100 rows (the last full one followed by an empty read); the
    // first rows are no longer held, the last ones are.
    EXPECT_EQ(t->SentenciasEnviadas.size(), kUltima / 100 + 1);
    EXPECT_LT(TZRBTableInterno::BuscarEnFilas(*t, {1}), 0);
    EXPECT_LT(TZRBTableInterno::BuscarEnFilas(*t, {kUltima - 200}), 0);
    EXPECT_GE(TZRBTableInterno::BuscarEnFilas(*t, {kUltima}), 0);
    EXPECT_EQ(t->RecordCount(), kUltima);
    t->Last();
    for (int atras = kUltima; atras > kUltima - 350; --atras) {
        t->Prior();
        ASSERT_EQ(codigo->AsInteger(), atras - 1);
    }
    ASSERT_TRUE(t->FindKey({70}));
    EXPECT_EQ(texto->AsString(), QStringLiteral("T70"));

    // The same report from either table: every page, every text.
    const auto textos = [](TZRBTable& Tabla) {
        fw::report::TQuickRep informe;
        informe.DataSet = &Tabla;
        fw::report::TQRBand* detalle = informe.AddBand("Detalle", fw::report::TQRBandType::Detail);
        detalle->Height = 15;
        int x = 0;
        for (const char* campo : {"Codigo", "Texto", "Importe"}) {
            auto* item = detalle->Add<fw::report::TQRDBText>(campo);
            item->DataSet = &Tabla;
            item->DataField = campo;
            item->Left = x;
            item->Width = 100;
            item->Height = 15;
            x += 110;
        }
        auto* mascara = detalle->Add<fw::report::TQRDBText>("Mascara");
        mascara->DataSet = &Tabla;
        mascara->DataField = "Importe";
        mascara->Mask = "#,##0.00";
        mascara->Left = x;
        mascara->Width = 100;
        mascara->Height = 15;
        fw::report::TQRBand* resumen = informe.AddBand("Resumen", fw::report::TQRBandType::Summary);
        auto* suma = resumen->Add<fw::report::TQRExpr>("Suma");
        suma->Expression = "Sum(Importe)";
        suma->Master = &informe;
        EXPECT_TRUE(informe.Prepare());
        QStringList r;
        for (const fw::report::TPaginaPreparada& p : informe.PreparedPages().Pages())
            for (const fw::report::TBandaImpresa& b : p.Bandas)
                for (const fw::report::TElementoPagina& e : b.Elementos)
                    r << QString::number(p.Numero) + QLatin1Char(' ') + QString::number(b.Top) + QLatin1Char(' ')
                             + e.Texto;
        return r;
    };
    auto todas = abrir(false);
    const QStringList haciaAdelante = textos(*t);
    const QStringList deTodas = textos(*todas);
    EXPECT_GT(haciaAdelante.size(), kUltima * 4);
    EXPECT_EQ(haciaAdelante, deTodas);
    EXPECT_TRUE(std::any_of(haciaAdelante.cbegin(), haciaAdelante.cend(),
                            [](const QString& s) { return s.endsWith(QStringLiteral(" 374,75")); }));
}

TEST_F(TablaLectura, ClaveDeTextoSeBuscaSinMayusculas)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("CREATE TABLE LECK (Serie " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Numero "
             + Tipo(TColumnKind::Integer) + " NOT NULL, CONSTRAINT LECK_Clave1 PRIMARY KEY (Serie, Numero))");
    for (const QString& s : {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("ÑA")})
        for (int n = 1; n <= 3; ++n)
            Ejecutar("INSERT INTO LECK VALUES (?, ?)", {s, n});
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECK");
    t->Open();
    // Among the rows held (no statement; there the text is trimmed too) and,
    // after moving away, by a statement (the server's collation compares).
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        ASSERT_TRUE(t->FindKey({vuelta == 0 ? QStringLiteral("cd ") : QStringLiteral("cd"), 2}));
        EXPECT_EQ(t->FieldByName("Serie")->AsString(), "CD");
        EXPECT_EQ(t->FieldByName("Numero")->AsInteger(), 2);
        EXPECT_FALSE(t->FindKey({QStringLiteral("cd"), 9}));
        EXPECT_EQ(t->FieldByName("Numero")->AsInteger(), 2);
        if (vuelta == 0) {
            // Among the rows held, letters beyond ASCII fold as Qt folds them;
            // a text that differs only past its first letters is another one.
            ASSERT_TRUE(t->FindKey({QStringLiteral("ñA"), 3}));
            EXPECT_EQ(t->FieldByName("Serie")->AsString(), "ÑA");
            EXPECT_FALSE(t->FindKey({QStringLiteral("CE"), 2}));
            EXPECT_EQ(t->FieldByName("Serie")->AsString(), "ÑA");
        }
        t->NumRegistrosBloqueInicial = "1";
        t->First();
    }
}

// A search among the rows held compares each held key where it is kept (its
// UTF-8 bytes, its number) and must decide as the held values compared one by
// one would: texts trimmed and without case, letters beyond ASCII folded as Qt
// folds them (the Kelvin sign is a "k"), numbers by value. No statement is sent.
TEST_F(TablaLectura, LaBusquedaEntreLasFilasRetenidasDecideComoLosValores)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("CREATE TABLE LECB (Serie " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Numero "
             + Tipo(TColumnKind::Integer) + " NOT NULL, CONSTRAINT LECB_Clave1 PRIMARY KEY (Serie, Numero))");
    const QList<QPair<QString, int>> filas = {
        {"Ab ", 2}, {"Ab ", 4}, {"k1", 1}, {"k1", 7}, {QStringLiteral("Ñu"), 4}, {QStringLiteral("\u212A2"), 5},
        {"zz", 7}}; // the same number in rows of other series before the one sought
    for (const auto& f : filas)
        Ejecutar("INSERT INTO LECB VALUES (?, ?)", {f.first, f.second});
    struct TCaso {
        QString Serie;
        QVariant Numero;
        bool Hallada;
        QString SerieHallada;
    };
    const TCaso casos[] = {
        {" aB", 2, true, "Ab "},
        {"AB", 2.0, true, "Ab "},
        {"ab", 3, false, {}},
        {"abc", 2, false, {}},
        {QStringLiteral("\u212A1"), 1, true, "k1"},
        {"K2", 5, true, QStringLiteral("\u212A2")},
        {QStringLiteral("ñU"), 4, true, QStringLiteral("Ñu")},
        {QStringLiteral("ñ"), 4, false, {}},
        {"ZZ\t", 7, true, "zz"},
        {"z", 7, false, {}},
    };
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECB");
    t->Open();
    t->Traza = true;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Serie.toStdString() + " " + c.Numero.toString().toStdString());
        t->First();
        t->SentenciasEnviadas.clear();
        const int i = TZRBTableInterno::BuscarEnFilas(*t, {c.Serie, c.Numero});
        EXPECT_EQ(i >= 0, c.Hallada);
        EXPECT_TRUE(t->SentenciasEnviadas.isEmpty());
        if (c.Hallada) {
            ASSERT_TRUE(t->FindKey({c.Serie, c.Numero}));
            EXPECT_EQ(t->FieldByName("Serie")->AsString(), c.SerieHallada);
            EXPECT_TRUE(t->SentenciasEnviadas.isEmpty());
        }
    }
}

// The connection keeps each table's catalog between opens. A change the
// program makes itself (a statement through its own data layer, from any of
// its connections) is seen by the very next open of the table, the same
// table object included; a change made behind the program's back is seen
// once a statement has failed on it, at the open after that one.
TEST_F(TablaLectura, LaTablaVeElCambioDeEstructuraDelProgramaEnLaSiguienteApertura)
{
    if (!preparado)
        GTEST_SKIP();
    auto otra = servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Open();
    EXPECT_EQ(t->FindField("Nueva"), nullptr);
    t->Close();
    t->Open(); // kept by the connection: the same shape
    EXPECT_EQ(t->FindField("Nueva"), nullptr);
    t->Close();

    const fw::db::TDbResult r =
        otra->Exec("ALTER TABLE LECT ADD COLUMN Nueva " + otra->Dialect().ColumnType(TColumnKind::Integer));
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    ASSERT_TRUE(otra->Exec("UPDATE LECT SET Nueva = Codigo * 10").Ok());
    t->Open();
    ASSERT_NE(t->FindField("Nueva"), nullptr);
    EXPECT_EQ(t->FieldByName("Nueva")->AsInteger(), 10);
    auto nueva = std::make_unique<TZRBTable>();
    nueva->SetConnection(servicios->Database());
    nueva->SetTableName("LECT");
    nueva->Open();
    nueva->Last();
    EXPECT_EQ(nueva->FieldByName("Nueva")->AsInteger(), 30);
}

TEST_F(TablaLectura, UnCambioAjenoSeVeTrasLaSentenciaQueFallaPorEl)
{
    if (!preparado)
        GTEST_SKIP();
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Open();
    ASSERT_NE(t->FindField("Flota"), nullptr);
    t->Close();

    // Another program: its statement reaches the engine without passing
    // through this program's data layer.
    auto otra = servidor.OpenDatabase(QStringLiteral("EMPRESA01"));
    {
        QSqlQuery q(otra->Handle());
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE LECT DROP COLUMN Flota"))) << q.lastError().text().toStdString();
    }
    // The first open may still read the shape kept and fail on it; the
    // failure tells the connection that its catalog no longer holds.
    int fallos = 0;
    for (int intento = 0; intento < 2 && !t->Active(); ++intento) {
        try {
            t->Open();
        } catch (const fw::db::TDbException& e) {
            ++fallos;
            EXPECT_NE(e.Error.Class, fw::db::TDbErrorClass::None);
        }
    }
    ASSERT_TRUE(t->Active());
    EXPECT_LE(fallos, 1);
    EXPECT_EQ(t->FindField("Flota"), nullptr);
    EXPECT_EQ(t->FieldByName("Texto")->AsString(), QStringLiteral(" Ab c "));
    t->Last();
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 3);
}

} // namespace

// The table keeps the texts of its statements between moves; each change of
// order, direction, range or filter gives the very statement a table opened
// afresh with the same settings sends, and finds the same row.
TEST_F(TablaLectura, LosTextosGuardadosSiguenCadaCambioDeLaTabla)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("CREATE TABLE LECC (Serie " + Tipo(TColumnKind::Text, 10) + " NOT NULL, Numero "
             + Tipo(TColumnKind::Integer) + " NOT NULL, CONSTRAINT LECC_Clave1 PRIMARY KEY (Serie, Numero))");
    for (const char* serie : {"A", "B", "C"})
        for (int numero = 1; numero <= 5; ++numero)
            Ejecutar("INSERT INTO LECC VALUES (?, ?)", {QString::fromLatin1(serie), numero});
    struct TPaso {
        const char* Que;
        std::function<void(TZRBTable&)> Cambiar;
        QVariantList Clave;
        QString SerieHallada;
        int NumeroHallado;
    };
    const TPaso pasos[] = {
        {"sin cambios", [](TZRBTable&) {}, {"B", 3}, "B", 3},
        {"la misma búsqueda otra vez", [](TZRBTable&) {}, {"B", 3}, "B", 3},
        {"otra clave", [](TZRBTable&) {}, {"C", 1}, "C", 1},
        {"campo descendente", [](TZRBTable& T) { T.SetDescendingFields("Numero"); }, {"B", 4}, "B", 4},
        {"orden por otros campos",
         [](TZRBTable& T) {
             T.SetDescendingFields(QString());
             T.SetIndexFieldNames("Numero");
         },
         {2, "C"},
         "C",
         2},
        {"rango", [](TZRBTable& T) { T.SetRange({2}, {4}); }, {4, "A"}, "A", 4},
        {"otro rango", [](TZRBTable& T) { T.SetRange({3}, {5}); }, {3, "A"}, "A", 3},
        {"sin rango", [](TZRBTable& T) { T.CancelRange(); }, {1, "C"}, "C", 1},
        {"filtro",
         [](TZRBTable& T) {
             T.SetFilter("Serie <> 'A'");
             T.SetFiltered(true);
         },
         {3, "B"},
         "B",
         3},
    };
    const auto Nueva = [this] {
        auto t = std::make_unique<TZRBTable>();
        t->SetConnection(servicios->Database());
        t->SetTableName("LECC");
        t->NumRegistrosBloqueInicial = QStringLiteral("2");
        t->Traza = true;
        return t;
    };
    auto t = Nueva();
    t->Open();
    QList<std::function<void(TZRBTable&)>> hechos;
    for (const TPaso& p : pasos) {
        SCOPED_TRACE(p.Que);
        p.Cambiar(*t);
        hechos << p.Cambiar;
        t->Last();
        t->SentenciasEnviadas.clear();
        ASSERT_TRUE(t->FindKey(p.Clave));
        EXPECT_EQ(t->FieldByName("Serie")->AsString(), p.SerieHallada);
        EXPECT_EQ(t->FieldByName("Numero")->AsInteger(), p.NumeroHallado);
        ASSERT_FALSE(t->SentenciasEnviadas.isEmpty());

        auto nueva = Nueva();
        nueva->Open();
        for (const auto& cambio : hechos)
            cambio(*nueva);
        nueva->Last();
        nueva->SentenciasEnviadas.clear();
        ASSERT_TRUE(nueva->FindKey(p.Clave));
        EXPECT_EQ(t->SentenciasEnviadas.last(), nueva->SentenciasEnviadas.last());
    }
}

// A report's field printed row after row: values met again (a text, a
// number, a date, from the previous row or many rows back, cycles longer than
// the texts an item keeps), an empty text and nulls each print as the field's
// own text, also after a caller changed the text it was given, after the
// item's mask changed and after the regional settings changed.
TEST_F(TablaLectura, UnValorVueltoAVerSeImprimeComoElDeSuFila)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("DELETE FROM LECT");
    const QVariant textos[] = {QStringLiteral("EQ1"),
                               QStringLiteral("EQ1"),
                               QStringLiteral("Ñandú"),
                               QStringLiteral("EQ1"),
                               QString(""),
                               QVariant(),
                               QStringLiteral("EQ1"),
                               QStringLiteral("EQ1 "),
                               QStringLiteral("Ñandú")};
    for (int codigo = 1; codigo <= 200; ++codigo) {
        const QVariant texto = codigo <= 9 ? textos[codigo - 1] : QVariant(QStringLiteral("OP%1").arg(codigo % 97));
        const QVariant flota = codigo % 11 == 0 ? QVariant() : QVariant((codigo % 83) * 0.37 - 5);
        const QVariant fecha = QDateTime(QDate(2026, 1, 1).addDays(codigo % 71), QTime(codigo % 3, 0, 0));
        Ejecutar("INSERT INTO LECT (Codigo, Texto, Flota, Fecha) VALUES (?, ?, ?, ?)", {codigo, texto, flota, fecha});
    }
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Open();
    fw::report::TQuickRep informe;
    informe.DataSet = t.get();
    fw::report::TQRBand* detalle = informe.AddBand("Detalle", fw::report::TQRBandType::Detail);
    std::vector<fw::report::TQRDBText*> items;
    for (const char* campo : {"Texto", "Flota", "Fecha", "Codigo"}) {
        auto* item = detalle->Add<fw::report::TQRDBText>(QStringLiteral("Item") + QLatin1String(campo));
        item->DataSet = t.get();
        item->DataField = QLatin1String(campo);
        items.push_back(item);
    }
    fw::report::TQRDBText* flota = items[1];
    auto pasada = [&](const QString& Mascara) {
        flota->Mask = Mascara;
        int filas = 0;
        for (t->First(); !t->Eof(); t->Next(), ++filas)
            for (fw::report::TQRDBText* item : items) {
                SCOPED_TRACE(std::to_string(filas) + " " + item->DataField.toStdString());
                const fw::dataset::TField* f = t->FieldByName(item->DataField);
                fw::report::TValorImpreso v = item->Valor(informe);
                EXPECT_EQ(v.Texto, item == flota && !Mascara.isEmpty() && !f->IsNull()
                                       ? fw::FormatearConPlantilla(f->AsFloat(), Mascara)
                                       : f->DisplayText());
                v.Texto += QStringLiteral("!"); // what a print handler may do to it
            }
        return filas;
    };
    EXPECT_EQ(pasada(QString()), 200);
    EXPECT_EQ(pasada(QStringLiteral("#,##0.00")), 200);
    fw::TAjustesRegionales ajustes;
    ajustes.SeparadorDecimal = u'.';
    ajustes.SeparadorMiles = u',';
    ajustes.FormatoFechaCorta = QStringLiteral("yyyy-MM-dd");
    ajustes.SeparadorFecha = u'-';
    fw::SetAjustesRegionales(ajustes);
    EXPECT_EQ(pasada(QStringLiteral("#,##0.00")), 200);
    EXPECT_EQ(pasada(QString()), 200);
    fw::RestablecerAjustesRegionales();
    EXPECT_EQ(pasada(QString()), 200);
}

// A listing handed on page by page (an export streaming its pages) writes
// its fields' texts into the room of the texts of the pages handed on
// before: every page reads as the same report kept whole, and a page the
// destination keeps a copy of keeps its own texts.
TEST_F(TablaLectura, UnListadoEntregadoPorPaginasImprimeLoMismoQueElGuardado)
{
    if (!preparado)
        GTEST_SKIP();
    Ejecutar("DELETE FROM LECT");
    const QVariant textos[] = {QStringLiteral("EQ1"),
                               QStringLiteral("Ñandú"),
                               QString(""),
                               QVariant(),
                               QStringLiteral("un texto de más de treinta y dos caracteres"),
                               QStringLiteral("€ 10")};
    for (int codigo = 1; codigo <= 400; ++codigo) {
        const QVariant flota = codigo % 13 == 0 ? QVariant() : QVariant(codigo * 0.37 - 50);
        const QTime hora = codigo % 2 ? QTime(0, 0) : QTime(codigo % 24, 30, 0);
        Ejecutar("INSERT INTO LECT (Codigo, Texto, Largo, Flota, Fecha) VALUES (?, ?, ?, ?, ?)",
                 {codigo, textos[(codigo / 7) % 6], Q_INT64_C(1000003) * codigo, flota,
                  QDateTime(QDate(2026, 1, 1).addDays(codigo % 50), hora)});
    }
    auto t = std::make_unique<TZRBTable>();
    t->SetConnection(servicios->Database());
    t->SetTableName("LECT");
    t->Open();
    fw::report::TQuickRep informe;
    informe.DataSet = t.get();
    auto campo = [&](fw::report::TQRBand* Banda, const char* Campo, int X, const QString& Mascara = QString()) {
        auto* item = Banda->Add<fw::report::TQRDBText>(QStringLiteral("Item") + QLatin1String(Campo) + Mascara);
        item->DataSet = t.get();
        item->DataField = QLatin1String(Campo);
        item->Mask = Mascara;
        item->Left = X;
        item->Width = 90;
        item->Height = 15;
    };
    fw::report::TQRGroup* grupo = informe.AddGroup("Grupo");
    grupo->Expression = "Texto";
    grupo->Height = 15;
    campo(grupo, "Texto", 0);
    fw::report::TQRBand* detalle = informe.AddBand("Detalle", fw::report::TQRBandType::Detail);
    detalle->Height = 15;
    int x = 0;
    for (const char* c : {"Codigo", "Texto", "Largo", "Flota", "Fecha"})
        campo(detalle, c, x += 95);
    campo(detalle, "Flota", x += 95, QStringLiteral("#,##0.00"));
    auto textosDe = [](const fw::report::TPaginaPreparada& P, QStringList& Textos) {
        for (const fw::report::TBandaImpresa& b : P.Bandas)
            for (const fw::report::TElementoPagina& e : b.Elementos)
                Textos << QString::number(P.Numero) + QLatin1Char(' ') + QString::number(b.Top) + QLatin1Char(' ')
                              + e.Texto;
    };
    ASSERT_TRUE(informe.Prepare());
    ASSERT_GT(informe.PageCount(), 4);
    QStringList guardado;
    for (const fw::report::TPaginaPreparada& p : informe.PreparedPages().Pages())
        textosDe(p, guardado);
    EXPECT_GT(guardado.filter(QStringLiteral(" Ñandú")).size(), 20);
    EXPECT_GT(guardado.filter(QStringLiteral(" un texto de más de treinta y dos caracteres")).size(), 20);

    // Read as each page is handed on (their texts' room handed on after).
    QStringList entregado;
    ASSERT_TRUE(informe.PrepararEntregando([&](fw::report::TPaginaPreparada& P) {
        textosDe(P, entregado);
        return true;
    }));
    EXPECT_EQ(entregado, guardado);
    EXPECT_EQ(informe.PageCount(), 0);

    // Copies of the pages kept by the destination: read at the end.
    std::vector<fw::report::TPaginaPreparada> copias;
    ASSERT_TRUE(informe.PrepararEntregando([&](fw::report::TPaginaPreparada& P) {
        copias.push_back(P);
        return true;
    }));
    QStringList deCopias;
    for (const fw::report::TPaginaPreparada& p : copias)
        textosDe(p, deCopias);
    EXPECT_EQ(deCopias, guardado);
}
