#pragma once
// A scope in which what a customer's price questions read is read once and
// kept: the customer's answers for an article
// (TMDAlmacen::MirarEspecificacionCliente), the rows they are made of (the
// article, the customer, the language text, the rates, the customer's
// record and ranges of the article, the group agreements), the general
// parameters, the customer's currency rate and the analysis groups; the
// decimals of the currency a line amount is rounded to
// (TMDAlmacen::CalculaImporteLinea); and the article's and the customer's
// rows the VAT, commission and unit questions of a line read. Scopes nest:
// an inner one uses the outer one's memory. Kept per thread.
//
// A scope for a run keeps all of it until it closes: for runs that ask the
// same customers and articles many times and write none of what these read
// (articles, customers, rates, agreements, groups, currencies, parameters).
// A scope that lets go at a write forgets all it kept as soon as the
// program has written anything since (fw::db::EscriturasEjecutadas): for
// one step of a user's typing, which asks the same rows several times and
// may itself create the article or its store entry on the way.
class TMemoriaEspecificaciones {
public:
    enum class TVigencia { Ambito, HastaEscritura };
    explicit TMemoriaEspecificaciones(TVigencia Vigencia = TVigencia::Ambito);
    ~TMemoriaEspecificaciones();
    TMemoriaEspecificaciones(const TMemoriaEspecificaciones&) = delete;
    TMemoriaEspecificaciones& operator=(const TMemoriaEspecificaciones&) = delete;

private:
    bool propia = false;
};
